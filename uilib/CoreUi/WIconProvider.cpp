#include "CoreUi/WIconProvider.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdint>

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
    if (mode == WIconProvider::CropMode) {
        const Picture scaled =
            picture.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
        return scaled.copy((scaled.width() - width) / 2, (scaled.height() - height) / 2, width, height);
    }
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Draws the SVG into a transparent white picture of its drawing size; false when it does not load.
template <typename Picture> bool drawSvg(const QString& path, int width, int height, Picture& picture)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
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
        if (!reader.canRead())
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
