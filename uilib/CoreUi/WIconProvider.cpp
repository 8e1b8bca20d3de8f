#include "CoreUi/WIconProvider.h"

#include "Core/XmlEntities.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace ModelUi {

namespace {

template <typename Picture> Picture scaledPicture(const Picture& picture, int width, int height, int mode)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return picture;
    if (mode == WIconProvider::FitMode) {
        // The fitted size keeps the aspect but for its one-pixel floor, which a scaling that keeps the
        // aspect itself would take back to nothing.
        const QSize size = WIconProvider::fitSize(picture.size(), width, height);
        if (size.isEmpty())
            return picture;
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (mode == WIconProvider::CropMode && !WIconProvider::isSliver(picture.size(), width, height)) {
        const Picture scaled =
            picture.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
        return scaled.copy((scaled.width() - width) / 2, (scaled.height() - height) / 2, width, height);
    }
    if (mode == WIconProvider::CropMode)
        return scaledPicture(picture, width, height, WIconProvider::FitMode);
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Draws a picture fitted into whatever size is asked, as the thumbnails are fitted, in every mode of the
// icon: the icon of a picture a pixel thin keeps its pixel in a view of icons smaller than the picture.
class FittedIconEngine : public QIconEngine
{
public:
    explicit FittedIconEngine(QImage picture) : m_picture(std::move(picture)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        if (m_picture.width() <= size.width() && m_picture.height() <= size.height())
            return m_picture.size();
        return WIconProvider::fitSize(m_picture.size(), size.width(), size.height());
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize fitted = actualSize(size, mode, state);
        if (fitted.isEmpty() || m_picture.isNull())
            return QPixmap();
        QPixmap drawn =
            QPixmap::fromImage(fitted == m_picture.size() ? m_picture
                                                          : m_picture.scaled(fitted, Qt::IgnoreAspectRatio,
                                                                             Qt::SmoothTransformation));
        // A selected or disabled item shows the picture as the style shows the icons it makes for such items.
        if (mode != QIcon::Normal && !drawn.isNull())
            if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                const QPixmap styled = application->style()->generatedIconPixmap(mode, drawn, &option);
                if (!styled.isNull())
                    drawn = styled;
            }
        return drawn;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap drawn = pixmap(rect.size(), mode, state);
        if (drawn.isNull())
            return;
        const QPoint corner(rect.x() + (rect.width() - drawn.width()) / 2,
                            rect.y() + (rect.height() - drawn.height()) / 2);
        painter->drawPixmap(corner, drawn);
    }

    QIconEngine* clone() const override { return new FittedIconEngine(m_picture); }

private:
    QImage m_picture;
};

// Draws the SVG into a transparent white picture of its drawing size; false when it does not load.
template <typename Picture> bool drawSvg(const QString& path, int width, int height, Picture& picture)
{
    QSvgRenderer renderer;
    if (!WIconProvider::loadSvg(path, renderer) || !renderer.isValid())
        return false;
    const QSize size = WIconProvider::svgDrawingSize(renderer.viewBox().size(), width, height);
    if (size.isEmpty())
        return false;
    if constexpr (std::is_same_v<Picture, QImage>)
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    else
        picture = QPixmap(size);
    if (picture.isNull())
        return false;
    picture.fill(QColor(255, 255, 255, 0));
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    return true;
}

} // namespace

WIconProvider& WIconProvider::instance()
{
    static WIconProvider provider;
    return provider;
}

QIcon WIconProvider::icon(const QFileInfo& info) const
{
    return thumbnailIcon(info, 32, 32, CropMode);
}

bool WIconProvider::loadSvg(const QString& path, QSvgRenderer& renderer)
{
    const QFileInfo info(path);
    // Only regular files: a device or a pipe could be read without end.
    if (!info.isFile() || info.size() > MaximumSvgFileSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.read(MaximumSvgFileSize + 1);
    // A compressed drawing's entities could only be counted once it is inflated.
    if (data.size() > MaximumSvgFileSize || data.startsWith("\x1f\x8b") ||
        NCore::xmlEntityExpansionBound(data.constData(), static_cast<size_t>(data.size())) >
            static_cast<uint64_t>(MaximumSvgFileSize))
        return false;
    // Read through the file rather than the bytes, so that pictures the drawing refers to are looked for
    // beside it.
    if (!file.seek(0))
        return false;
    QXmlStreamReader xml(&file);
    return renderer.load(&xml);
}

bool WIconProvider::isSvg(const QFileInfo& info)
{
    return info.suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0;
}

QSize WIconProvider::fitSize(const QSize& picture, int width, int height)
{
    if (picture.width() <= 0 || picture.height() <= 0 || width <= 0 || height <= 0)
        return QSize();
    const int64_t pw = picture.width();
    const int64_t ph = picture.height();
    // The side that reaches the box first fills it; the other follows the aspect, truncated, and is at least
    // a pixel, so that a picture a pixel thin still shows.
    if (pw * height >= ph * width)
        return QSize(width, static_cast<int>(std::max<int64_t>(1, ph * width / pw)));
    return QSize(static_cast<int>(std::max<int64_t>(1, pw * height / ph)), height);
}

bool WIconProvider::isSliver(const QSize& picture, int width, int height)
{
    if (picture.width() <= 0 || picture.height() <= 0 || width <= 0 || height <= 0)
        return false;
    const int64_t pw = picture.width();
    const int64_t ph = picture.height();
    // Filling the box enlarges the picture when either side falls short of the box's.
    const bool enlarged = pw < width || ph < height;
    // Fitted, the side that does not reach the box is the picture's side times the box's over the other.
    return enlarged && (pw * height >= ph * width ? ph * width <= pw : pw * height <= ph);
}

QIcon WIconProvider::pictureIcon(const QImage& picture)
{
    return picture.isNull() ? QIcon() : QIcon(new FittedIconEngine(picture));
}

QSize WIconProvider::svgDrawingSize(const QSize& viewBox, int width, int height)
{
    if (viewBox.width() <= 0 || viewBox.height() <= 0 || width <= 0 || height <= 0)
        return QSize();
    const double ratio = double(viewBox.width()) / double(viewBox.height());
    double w = viewBox.height() < viewBox.width() ? ratio * height : width;
    double h = viewBox.height() < viewBox.width() ? height : width / ratio;
    const double longest = std::max(w, h);
    if (longest > MaxDrawingSide) {
        w = w * MaxDrawingSide / longest;
        h = h * MaxDrawingSide / longest;
    }
    return QSize(std::max(1, int(w)), std::max(1, int(h)));
}

QPixmap WIconProvider::scaledPixmap(const QPixmap& picture, int width, int height, int mode)
{
    return scaledPicture(picture, width, height, mode);
}

QImage WIconProvider::scaledImage(const QImage& picture, int width, int height, int mode)
{
    return scaledPicture(picture, width, height, mode);
}

bool WIconProvider::getShellThumbnail(const QString& path, QImage& image, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    try {
        QImageReader reader(path);
        reader.setAllocationLimit(ReadAllocationLimit);
        reader.setAutoTransform(true);
        // A drawing is only ever drawn through loadSvg's checks: the reader takes one by its content
        // whatever the file's name, and would make its entities whole when asked its size.
        if (!reader.canRead() || reader.format().startsWith("svg"))
            return false;
        const QSize size = reader.size();
        if (size.isValid() && !size.isEmpty())
            reader.setScaledSize(fitSize(size, width, height).boundedTo(size));
        QImage read = reader.read();
        if (read.isNull())
            return false;
        if (read.width() > width || read.height() > height)
            read = read.scaled(fitSize(read.size(), width, height), Qt::IgnoreAspectRatio,
                               Qt::FastTransformation);
        image = read;
        return !image.isNull();
    } catch (...) {
        return false;
    }
}

bool WIconProvider::thumbnailImage(const QFileInfo& info, QImage& image, int width, int height)
{
    if (isSvg(info)) {
        QImage drawing;
        if (!drawSvg(info.absoluteFilePath(), width, height, drawing))
            return false;
        image = scaledImage(drawing, width, height, FitMode);
        return true;
    }
    QImage shell;
    if (!getShellThumbnail(info.absoluteFilePath(), shell, width, height))
        return false;
    image = scaledImage(shell, width, height, FitMode);
    return true;
}

QIcon WIconProvider::thumbnailIcon(const QFileInfo& info, int width, int height, int mode) const
{
    if (!info.isFile())
        return QFileIconProvider::icon(info);
    if (isSvg(info)) {
        QPixmap drawing;
        if (drawSvg(info.absoluteFilePath(), width, height, drawing))
            return QIcon(scaledPixmap(drawing, width, height, FitMode));
        return QFileIconProvider::icon(info);
    }
    QImage shell;
    if (getShellThumbnail(info.absoluteFilePath(), shell, width, height))
        return QIcon(scaledPixmap(QPixmap::fromImage(shell), width, height, mode));
    return QFileIconProvider::icon(info);
}

} // namespace ModelUi
