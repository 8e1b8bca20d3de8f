#include "CoreUi/UiImageLabel.h"

#include "Model/CanvasResolution.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace CoreUi {

namespace {

// The details lie between the picture (1) and the hosted widgets (2 and up).
constexpr qreal DetailStacking = 1.5;

// The 20 by 20 checkerboard tile the label draws behind what is not opaque.
QPixmap checkerTile()
{
    QPixmap tile(20, 20);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    const QColor square(240, 240, 240, 255);
    painter.fillRect(QRect(0, 0, 10, 10), square);
    painter.fillRect(QRect(10, 10, 10, 10), square);
    return tile;
}

// A detail over its scene rectangle. Where the view maps its pixels one on one onto the screen they are
// drawn at whole device pixels as they are; elsewhere scaled smoothly. Where they are not opaque the
// checkerboard shows through, as under the picture, never the picture below.
class DetailItem : public QGraphicsItem
{
public:
    DetailItem(const QImage& image, const QRectF& rect)
        : m_pixmap(QPixmap::fromImage(image)), m_rect(rect), m_translucent(m_pixmap.hasAlphaChannel())
    {
        if (m_translucent)
            m_tile = checkerTile();
    }

    QRectF boundingRect() const override { return m_rect; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        if (m_pixmap.isNull())
            return;
        if (m_translucent)
            painter->fillRect(m_rect, QBrush(m_tile));
        const QTransform world = painter->worldTransform();
        if (!isOneOnOne(world)) {
            painter->drawPixmap(m_rect, m_pixmap, QRectF(m_pixmap.rect()));
            return;
        }
        painter->save();
        painter->resetTransform();
        painter->drawPixmap(cornerUnder(world), m_pixmap);
        painter->restore();
    }

    // The device pixels the detail writes with opaque pixels of its own under the world transform, each
    // wholly: empty where it has pixels that are not opaque, or is drawn scaled.
    QRect opaqueDeviceRect(const QTransform& world) const
    {
        if (m_pixmap.isNull() || m_translucent || !isVisible() || effectiveOpacity() < 1.0 ||
            !isOneOnOne(world))
            return QRect();
        return QRect(cornerUnder(world), m_pixmap.size());
    }

private:
    bool isOneOnOne(const QTransform& world) const
    {
        const double sx = world.m11() * m_rect.width() / m_pixmap.width();
        const double sy = world.m22() * m_rect.height() / m_pixmap.height();
        return world.type() <= QTransform::TxScale && std::fabs(sx - 1.0) < 1e-6 &&
               std::fabs(sy - 1.0) < 1e-6;
    }
    QPoint cornerUnder(const QTransform& world) const
    {
        const QPointF corner = world.map(m_rect.topLeft());
        return QPoint(qRound(corner.x()), qRound(corner.y()));
    }

    QPixmap m_pixmap;
    QRectF m_rect;
    bool m_translucent;
    QPixmap m_tile;
};

// Whether what the item would draw in this paint lies under opaque details drawn one on one, all of it
// within the device: the details write every such pixel over it, so the item's drawing (the picture
// scaled up to the view, the checkerboard) would change nothing the screen shows.
bool hiddenByDetails(const UiImageLabel* label, const QGraphicsItem& item, QPainter& painter,
                     const QRectF& exposed)
{
    const QPaintDevice* device = painter.device();
    if (!label || !device)
        return false;
    const QTransform world = painter.worldTransform();
    const QRect drawn =
        world.mapRect(exposed).toAlignedRect() & QRect(0, 0, device->width(), device->height());
    return label->detailsHide(drawn, item.sceneTransform().inverted() * world);
}

// The picture, drawn as the pixmap item draws it where no detail hides it.
class PictureItem : public QGraphicsPixmapItem
{
public:
    explicit PictureItem(const UiImageLabel* label) : m_label(label) {}

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        if (hiddenByDetails(m_label, *this, *painter, option->exposedRect))
            return;
        QGraphicsPixmapItem::paint(painter, option, widget);
    }

private:
    const UiImageLabel* m_label;
};

// The checkerboard under a translucent picture. Its pixmap has the picture's size and is scaled to the view
// by sampling the nearest pixel, the same at every paint while neither it nor the view changes; the picture
// above changes with every edit. So where the view holds it whole, it is scaled once into a picture of the
// screen's pixels and that is copied at each paint. The scaled picture is drawn exactly as the item would
// draw itself, moved by whole device pixels, which the nearest sampling follows: the screen is the same.
class CheckerboardItem : public QGraphicsPixmapItem
{
public:
    explicit CheckerboardItem(const UiImageLabel* label) : m_label(label) {}

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        if (hiddenByDetails(m_label, *this, *painter, option->exposedRect))
            return;
        QPaintEngine* engine = painter->paintEngine();
        QPaintDevice* device = painter->device();
        const QTransform world = painter->worldTransform();
        // Elsewhere the item's own drawing, which may take other paths than the scaled copy.
        const bool plain = engine && engine->type() == QPaintEngine::Raster && device &&
                           world.type() <= QTransform::TxScale && world.m11() > 0 && world.m22() > 0 &&
                           transformationMode() == Qt::FastTransformation && painter->opacity() == 1.0 &&
                           painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                           (!painter->hasClipping() || painter->clipRegion().rectCount() <= 1) &&
                           engine->systemClip().rectCount() <= 1 && !pixmap().isNull();
        const QRectF mapped = world.mapRect(QRectF(offset(), pixmap().deviceIndependentSize()));
        const QRect place = mapped.toAlignedRect();
        if (!plain || !QRect(0, 0, device->width(), device->height()).contains(place) || place.isEmpty()) {
            m_scaled = QImage();
            QGraphicsPixmapItem::paint(painter, option, widget);
            return;
        }
        if (m_scaled.isNull() || !sameTransform(m_world, world) || m_place != place ||
            m_key != pixmap().cacheKey() || m_hints != painter->renderHints()) {
            m_scaled = QImage(place.size(), QImage::Format_ARGB32_Premultiplied);
            m_scaled.fill(Qt::transparent);
            QPainter scaler(&m_scaled);
            scaler.setRenderHints(painter->renderHints());
            scaler.setTransform(world * QTransform::fromTranslate(-place.x(), -place.y()));
            QGraphicsPixmapItem::paint(&scaler, option, widget);
            m_world = world;
            m_place = place;
            m_key = pixmap().cacheKey();
            m_hints = painter->renderHints();
        }
        painter->save();
        painter->resetTransform();
        painter->drawImage(place.topLeft(), m_scaled);
        painter->restore();
    }

private:
    // Exactly: a scaled picture of a transform a rounding away would sample other pixels.
    static bool sameTransform(const QTransform& a, const QTransform& b)
    {
        return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21() &&
               a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32() &&
               a.m33() == b.m33();
    }

    const UiImageLabel* m_label;
    QImage m_scaled;
    QTransform m_world;
    QRect m_place;
    qint64 m_key = 0;
    QPainter::RenderHints m_hints;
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
    clearDetails();
    delete m_image;
    delete m_background;
    delete m_backgroundItem;
    delete m_imageItem;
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

QImage* UiImageLabel::getImageToRewrite()
{
    if (m_imageItem)
        m_imageItem->setPixmap(QPixmap());
    return m_image;
}

struct UiImageLabel::PictureStore
{
    explicit PictureStore(qsizetype bytes) : pixels(new uchar[static_cast<size_t>(bytes)]), capacity(bytes) {}
    std::unique_ptr<uchar[]> pixels;
    qsizetype capacity;
};

namespace {

// The cleanup of a picture in the label's store: its hold on the store goes with its pixels.
void releasePictureStore(void* hold)
{
    delete static_cast<std::shared_ptr<void>*>(hold);
}

} // namespace

QImage* UiImageLabel::getImageToRewrite(const QSize& size)
{
    if (m_image && m_image->size() == size)
        return getImageToRewrite();
    if (m_imageItem)
        m_imageItem->setPixmap(QPixmap());
    return pictureInStore(size);
}

QImage* UiImageLabel::pictureInStore(const QSize& size)
{
    const qsizetype bytesPerLine = static_cast<qsizetype>(std::max(size.width(), 0)) * 4;
    const qsizetype bytes = bytesPerLine * std::max(size.height(), 0);
    if (bytes == 0)
        return new QImage(size, QImage::Format_ARGB32);
    // The store is free when no picture holds it, or only the one shown, whose pixels nothing else
    // shares: those are given up for the new picture.
    const bool shownHoldsIt = m_image && m_store && m_image->constBits() == m_store->pixels.get();
    const bool free = m_store && (m_store.use_count() == 1 ||
                                  (m_store.use_count() == 2 && shownHoldsIt && m_image->isDetached()));
    // A store far larger than the picture would keep memory the canvas does not use.
    if (!free || bytes > m_store->capacity || bytes < m_store->capacity / 2) {
        // Room for a picture an eighth larger: a canvas that grows step by step is written in place.
        m_store = std::make_shared<PictureStore>(bytes + bytes / 8);
    }
    auto* image = new QImage(m_store->pixels.get(), size.width(), size.height(), bytesPerLine,
                             QImage::Format_ARGB32, releasePictureStore, new std::shared_ptr<void>(m_store));
    return image;
}

void UiImageLabel::keepShownImage(QImage* unwritten)
{
    if (unwritten != m_image)
        delete unwritten;
    if (m_image)
        updatePixmaps(false);
}

const QImage* UiImageLabel::getBackground()
{
    // Made when it is first drawn or asked for: beneath an opaque picture nothing shows it, and a canvas
    // whose size the user adjusts step by step would otherwise make one at every step.
    if (!m_image || !m_backgroundItem || m_background)
        return m_background;
    m_tile = checkerTile();
    m_background = new QImage(m_image->width(), m_image->height(), QImage::Format_RGB32);
    {
        QPainter painter(m_background);
        painter.drawTiledPixmap(QRect(0, 0, m_image->width(), m_image->height()), m_tile, QPoint(0, 0));
    }
    m_backgroundItem->setPixmap(QPixmap::fromImage(*m_background));
    return m_background;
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
        m_backgroundItem = new CheckerboardItem(this);
        m_backgroundItem->setZValue(0);
        m_backgroundItem->setAcceptDrops(false);
        m_backgroundItem->setPos(0, 0);
        shown->addItem(m_backgroundItem);
    }
    // The checkerboard depends on the picture's size alone: a new picture of the same size keeps it, one of
    // another size lets it go until a picture of that size shows through.
    if (sizeChanged || newBackground) {
        m_backgroundItem->setPixmap(QPixmap());
        delete m_background;
        m_background = nullptr;
    }
    if (!m_imageItem) {
        m_imageItem = new PictureItem(this);
        m_imageItem->setTransformationMode(Qt::SmoothTransformation);
        m_imageItem->setZValue(1);
        m_imageItem->setAcceptDrops(false);
        shown->addItem(m_imageItem);
    }
    // An opaque picture (Qt finds one, and a picture in the opaque format is one) shares its pixels with
    // its pixmap and hides the checkerboard, which the view would otherwise draw beneath it at every
    // paint.
    m_imageItem->setPixmap(QPixmap::fromImage(*m_image));
    const bool translucent = m_imageItem->pixmap().hasAlphaChannel();
    if (translucent)
        (void)getBackground();
    m_backgroundItem->setVisible(translucent);
    if (sizeChanged)
        imageSizeChanged(m_image->size());
}

void UiImageLabel::addDetail(QImage* image, const QRectF& sceneRect, float scale, uint64_t generation)
{
    if (!image)
        return;
    for (int i = static_cast<int>(m_details.size()); i-- > 0;)
        if (m_details[i].generation < generation || m_details[i].scale != scale)
            dropDetail(i);
    while (m_details.size() >= DetailLimit)
        dropDetail(0);
    Detail detail;
    detail.image = image;
    detail.rect = sceneRect;
    detail.scale = scale;
    detail.generation = generation;
    if (QGraphicsScene* shown = scene()) {
        auto* item = new DetailItem(*image, sceneRect);
        item->setAcceptDrops(false);
        item->setAcceptedMouseButtons(Qt::NoButton);
        item->setZValue(DetailStacking + 0.001 * static_cast<qreal>(m_details.size()));
        shown->addItem(item);
        detail.item = item;
    }
    // The newer lie above the older: their stacking follows their place in the list.
    m_details.append(detail);
    for (int i = 0; i < m_details.size(); ++i)
        if (m_details[i].item)
            m_details[i].item->setZValue(DetailStacking + 0.001 * i);
}

void UiImageLabel::dropDetail(int index)
{
    const Detail detail = m_details.takeAt(index);
    delete detail.item;
    delete detail.image;
}

void UiImageLabel::clearDetails()
{
    while (!m_details.isEmpty())
        dropDetail(static_cast<int>(m_details.size()) - 1);
}

bool UiImageLabel::detailsCover(const QRectF& sceneRect, float scale, uint64_t generation) const
{
    // In the details' pixels, which are whole.
    const qreal factor = static_cast<qreal>(scale) / static_cast<qreal>(getResolutionFactor());
    const auto toPixels = [factor](const QRectF& rect) {
        return QRectF(rect.topLeft() * factor, rect.size() * factor);
    };
    QRegion left(toPixels(sceneRect).toAlignedRect());
    for (const Detail& detail : m_details)
        if (detail.generation == generation && detail.scale == scale) {
            const QRectF pixels = toPixels(detail.rect);
            left -= QRegion(QRect(QPoint(qRound(pixels.left()), qRound(pixels.top())),
                                  QSize(qRound(pixels.width()), qRound(pixels.height()))));
        }
    return left.isEmpty();
}

bool UiImageLabel::detailsHide(const QRect& device, const QTransform& sceneToDevice) const
{
    if (device.isEmpty())
        return false;
    QRegion left(device);
    for (const Detail& detail : m_details)
        if (detail.item) {
            const auto* item = static_cast<const DetailItem*>(detail.item);
            left -= QRegion(item->opaqueDeviceRect(item->sceneTransform() * sceneToDevice));
            if (left.isEmpty())
                return true;
        }
    return false;
}

const QImage* UiImageLabel::getNewestDetail(QRectF* sceneRect, float* scale) const
{
    if (m_details.isEmpty())
        return nullptr;
    const Detail& newest = m_details.last();
    if (sceneRect)
        *sceneRect = newest.rect;
    if (scale)
        *scale = newest.scale;
    return newest.image;
}

void UiImageLabel::clear()
{
    clearDetails();
    delete m_imageItem;
    m_imageItem = nullptr;
    delete m_image;
    m_image = nullptr;
    delete m_backgroundItem;
    m_backgroundItem = nullptr;
    delete m_background;
    m_background = nullptr;
    m_store.reset();
}

void UiImageLabel::setZoomScale(int32_t percent)
{
    m_zoomScale = percent;
    viewport()->update();
}

void UiImageLabel::setResolution(int32_t percent)
{
    const int32_t resolution = std::max<int32_t>(percent, 1);
    if (resolution != m_resolution)
        clearDetails();
    m_resolution = resolution;
}

float UiImageLabel::getResolutionFactorFor(uint32_t width, uint32_t height) const
{
    return m_autoResolution ? NModel::automaticCanvasResolution(width, height) : getResolutionFactor();
}

} // namespace CoreUi
