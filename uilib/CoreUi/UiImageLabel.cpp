#include "CoreUi/UiImageLabel.h"

#include "Core/BandSchedule.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace CoreUi {

// Draws the picture. At a zoom that neither turns nor shears it, a paint copies pixels made beforehand: the
// part of the picture inside the view, scaled to the view's pixels and laid over the checkerboard, made
// again only when the picture, the zoom or the scroll position changes, on the program's pool. The
// checkerboard's own item draws nothing then. Any other transform draws the picture smoothly scaled over
// the checkerboard's item, as the view would draw a pixmap.
class CanvasPictureItem : public QGraphicsItem
{
public:
    void setPicture(const QImage* picture, const QImage* checkerboard)
    {
        const QSize size = picture ? picture->size() : QSize();
        if (size != m_size)
            prepareGeometryChange();
        m_size = size;
        m_picture = picture;
        m_checkerboard = checkerboard;
        m_scaled = QImage();
        update();
    }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), QSizeF(m_size)); }

    // Whether a paint through this transform draws the checkerboard too.
    static bool isAxisAligned(const QTransform& transform)
    {
        return transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0;
    }
    bool coversCheckerboard(const QPainter& painter) const
    {
        return m_picture && m_checkerboard && isAxisAligned(painter.worldTransform());
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (!m_picture)
            return;
        if (!coversCheckerboard(*painter)) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawImage(boundingRect(), *m_picture);
            return;
        }
        QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
        // In the device's own pixels.
        const QTransform transform = painter->worldTransform() * QTransform::fromScale(ratio, ratio);
        const QRectF mapped = transform.mapRect(boundingRect());
        // The pixels whose centres lie on the picture.
        QRect target(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                     QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
        if (device)
            target &= QRect(0, 0, qRound(device->width() * ratio), qRound(device->height() * ratio));
        if (target.isEmpty())
            return;
        if (m_scaled.isNull() || target != m_target || transform != m_transform) {
            m_target = target;
            m_transform = transform;
            m_scaled = scaled(target, transform);
            m_scaled.setDevicePixelRatio(ratio);
        }
        painter->save();
        painter->resetTransform();
        painter->drawImage(QPointF(target.topLeft()) / ratio, m_scaled);
        painter->restore();
    }

private:
    // Where a device pixel's centre falls between the picture's pixels along one side: the two pixels
    // and the weight of the second in 256ths, the picture's edge repeated beyond it.
    struct Tap
    {
        int first = 0;
        int second = 0;
        uint32_t weight = 0;
    };
    static std::vector<Tap> tapsOf(int from, int count, qreal scale, qreal offset, int side)
    {
        std::vector<Tap> taps(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            const qreal at = (from + i + 0.5 - offset) / scale - 0.5;
            const qreal below = std::floor(at);
            Tap& tap = taps[size_t(i)];
            tap.first = std::clamp(int(below), 0, side - 1);
            tap.second = std::clamp(int(below) + 1, 0, side - 1);
            tap.weight = uint32_t(std::clamp(qRound((at - below) * 256.0), 0, 256));
        }
        return taps;
    }
    // The nearest of the picture's pixels to a device pixel's centre.
    static std::vector<int> nearestOf(int from, int count, qreal scale, qreal offset, int side)
    {
        std::vector<int> nearest(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            nearest[size_t(i)] = std::clamp(int(std::floor((from + i + 0.5 - offset) / scale)), 0, side - 1);
        return nearest;
    }
    // Two 8-bit channels of each word at once.
    static uint32_t mix(uint32_t a, uint32_t b, uint32_t weight)
    {
        const uint32_t keep = 256 - weight;
        const uint32_t low = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
        const uint32_t high = ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight)) &
                              0xFF00FF00u;
        return low | high;
    }

    QImage scaled(const QRect& target, const QTransform& transform) const
    {
        QImage out(target.size(), QImage::Format_RGB32);
        if (out.isNull())
            return out;
        const int width = m_picture->width();
        const int height = m_picture->height();
        const std::vector<Tap> columns =
            tapsOf(target.left(), target.width(), transform.m11(), transform.dx(), width);
        const std::vector<Tap> rows =
            tapsOf(target.top(), target.height(), transform.m22(), transform.dy(), height);
        const QImage& board = *m_checkerboard;
        const bool boardFits = board.size() == m_picture->size() && board.depth() == 32;
        const std::vector<int> boardColumns =
            nearestOf(target.left(), target.width(), transform.m11(), transform.dx(), width);
        const std::vector<int> boardRows =
            nearestOf(target.top(), target.height(), transform.m22(), transform.dy(), height);
        const bool premultiplied = m_picture->format() == QImage::Format_ARGB32_Premultiplied;
        const bool opaque = !m_picture->hasAlphaChannel();
        const auto load = [premultiplied, opaque](const QRgb* line, int x) -> uint32_t {
            const QRgb word = line[x];
            return opaque ? (word | 0xFF000000u) : premultiplied ? word : qPremultiply(word);
        };
        uchar* bits = out.bits();
        const qsizetype stride = out.bytesPerLine();
        const auto band = [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const Tap& row = rows[size_t(y)];
                const auto* upper = reinterpret_cast<const QRgb*>(m_picture->constScanLine(row.first));
                const auto* lower = reinterpret_cast<const QRgb*>(m_picture->constScanLine(row.second));
                const auto* squares =
                    boardFits ? reinterpret_cast<const QRgb*>(board.constScanLine(boardRows[size_t(y)]))
                              : nullptr;
                auto* line = reinterpret_cast<uint32_t*>(bits + stride * y);
                for (int x = 0; x < target.width(); ++x) {
                    const Tap& column = columns[size_t(x)];
                    const uint32_t top = mix(load(upper, column.first), load(upper, column.second), column.weight);
                    const uint32_t bottom =
                        mix(load(lower, column.first), load(lower, column.second), column.weight);
                    uint32_t pixel = mix(top, bottom, row.weight);
                    const uint32_t alpha = pixel >> 24;
                    if (alpha != 255) {
                        // Over the checkerboard's square: the colour plus what the picture lets through.
                        const uint32_t square = squares ? squares[boardColumns[size_t(x)]] : 0xFFFFFFFFu;
                        const uint32_t through = 255 - alpha;
                        const auto channel = [&](int shift) {
                            const uint32_t below = (square >> shift) & 0xFFu;
                            return std::min<uint32_t>(((pixel >> shift) & 0xFFu) + (below * through + 127) / 255,
                                                      255u)
                                   << shift;
                        };
                        pixel = channel(16) | channel(8) | channel(0);
                    }
                    line[x] = 0xFF000000u | pixel;
                }
            }
        };
        if (target.height() < 64) {
            band(0, target.height());
            return out;
        }
        const auto settings = NCore::BandSchedule::current();
        (void)NCore::BandSchedule::pool().runBands(target.height(), band, {}, settings.bandRows,
                                                   settings.threads);
        return out;
    }

    QSize m_size;
    const QImage* m_picture = nullptr;
    const QImage* m_checkerboard = nullptr;
    // The view's pixels last drawn, the transform they were made for and where they go on the device.
    QImage m_scaled;
    QTransform m_transform;
    QRect m_target;
};

namespace {

// The checkerboard, drawn by the view only where the picture's item does not draw it with the picture.
class CheckerboardItem : public QGraphicsPixmapItem
{
public:
    explicit CheckerboardItem(const CanvasPictureItem* const* picture) : m_picture(picture) {}

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        if (*m_picture && (*m_picture)->coversCheckerboard(*painter))
            return;
        QGraphicsPixmapItem::paint(painter, option, widget);
    }

private:
    // The label's own pointer: the picture's item comes and goes after this one.
    const CanvasPictureItem* const* m_picture;
};

} // namespace

UiImageLabel::UiImageLabel(QWidget* parent) : QGraphicsView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

UiImageLabel::~UiImageLabel()
{
    delete m_imageItem;
    m_imageItem = nullptr;
    delete m_backgroundItem;
    delete m_image;
    delete m_background;
    m_widget.reset();
}

bool UiImageLabel::initialize()
{
    viewport()->setAutoFillBackground(false);
    return true;
}

void UiImageLabel::setWObject(const WWidget::Shared& widget)
{
    m_widget = widget;
    if (widget && widget->getQObject() != this)
        widget->setQObject(this);
}

void UiImageLabel::setImage(QImage* image)
{
    if (!image)
        return;
    // A picture rendered at another resolution is laid out again even at the same size: a sliver of a
    // picture stays one pixel wide at every resolution.
    const bool sizeChanged =
        !m_image || m_image->size() != image->size() || m_shownResolution != m_resolution;
    m_shownResolution = m_resolution;
    if (image != m_image) {
        delete m_image;
        m_image = image;
    }
    updatePixmaps(sizeChanged);
}

QGraphicsItem* UiImageLabel::getImageItem() const
{
    return m_imageItem;
}

QSize UiImageLabel::getImageSize() const
{
    return m_image ? m_image->size() : QSize(0, 0);
}

void UiImageLabel::updatePixmaps(bool sizeChanged)
{
    QGraphicsScene* shown = scene();
    if (!shown || !m_image)
        return;
    const bool newBackground = !m_backgroundItem;
    if (newBackground) {
        m_backgroundItem = new CheckerboardItem(&m_imageItem);
        m_backgroundItem->setZValue(0);
        m_backgroundItem->setAcceptDrops(false);
        m_backgroundItem->setPos(0, 0);
        shown->addItem(m_backgroundItem);
    }
    if (sizeChanged || !m_background || newBackground) {
        m_tile = QPixmap(20, 20);
        m_tile.fill(Qt::white);
        {
            QPainter painter(&m_tile);
            const QColor square(240, 240, 240, 255);
            painter.fillRect(QRect(0, 0, 10, 10), square);
            painter.fillRect(QRect(10, 10, 10, 10), square);
        }
        delete m_background;
        m_background = new QImage(m_image->width(), m_image->height(), QImage::Format_RGB32);
        {
            QPainter painter(m_background);
            painter.drawTiledPixmap(QRect(0, 0, m_image->width(), m_image->height()), m_tile, QPoint(0, 0));
        }
        // The checkerboard depends on the picture's size alone: a new picture of the same size keeps it.
        m_backgroundItem->setPixmap(QPixmap::fromImage(*m_background));
    }
    if (!m_imageItem) {
        m_imageItem = new CanvasPictureItem();
        m_imageItem->setZValue(1);
        m_imageItem->setAcceptDrops(false);
        shown->addItem(m_imageItem);
    }
    m_imageItem->setPicture(m_image, m_background);
    if (sizeChanged)
        imageSizeChanged(m_image->size());
}

void UiImageLabel::clear()
{
    delete m_imageItem;
    m_imageItem = nullptr;
    delete m_image;
    m_image = nullptr;
    delete m_backgroundItem;
    m_backgroundItem = nullptr;
    delete m_background;
    m_background = nullptr;
}

void UiImageLabel::setZoomScale(int32_t percent)
{
    m_zoomScale = percent;
    viewport()->repaint();
}

void UiImageLabel::setResolution(int32_t percent)
{
    m_resolution = std::max<int32_t>(percent, 1);
}

float UiImageLabel::getResolutionFactorFor(uint32_t width, uint32_t height) const
{
    if (!m_autoResolution)
        return getResolutionFactor();
    const uint32_t longer = std::max(width, height);
    if (longer == 0)
        return 1.0f;
    const float percent = std::min(120000.0f / static_cast<float>(longer), 100.0f);
    return percent / 100.0f;
}

} // namespace CoreUi
