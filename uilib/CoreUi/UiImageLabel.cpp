#include "CoreUi/UiImageLabel.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace CoreUi {

UiImageLabel::UiImageLabel(QWidget* parent) : QGraphicsView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

UiImageLabel::~UiImageLabel()
{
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
        m_backgroundItem = new QGraphicsPixmapItem();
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
        m_imageItem = new QGraphicsPixmapItem();
        m_imageItem->setTransformationMode(Qt::SmoothTransformation);
        m_imageItem->setZValue(1);
        m_imageItem->setAcceptDrops(false);
        shown->addItem(m_imageItem);
    }
    // An opaque picture (Qt finds one, and a picture in the opaque format is one) shares its pixels with
    // its pixmap and hides the checkerboard, which the view would otherwise draw beneath it at every
    // paint.
    m_imageItem->setPixmap(QPixmap::fromImage(*m_image));
    m_backgroundItem->setVisible(m_imageItem->pixmap().hasAlphaChannel());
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
