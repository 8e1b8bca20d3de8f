#pragma once

#include "CoreUi/UiObject.h"
#include "CoreUi/WWidget.h"

#include <QGraphicsView>
#include <QList>
#include <QPixmap>
#include <QRectF>

#include <cstdint>
#include <memory>

class QGraphicsItem;
class QGraphicsPixmapItem;
class QImage;

namespace CoreUi {

// Shows one picture on a graphics view, over a checkerboard of the picture's size, and keeps the two
// numbers that relate the shown picture to its document: the zoom scale (percent by which the view
// enlarges the picture) and the resolution (percent of the document's size at which the picture was
// rendered). The label makes no scene of its own; the drawable surface derived from it does. GUI thread
// only.
//
// Above the picture the label shows details: parts of the document rendered at another scale than the
// picture (sharper where the view enlarges it), each laid over the rectangle of the scene it covers, so
// that the scene's units, and whatever stands on it, stay those of the picture. A detail whose pixels land
// one on one on the screen is drawn so, without resampling.
class UiImageLabel : public QGraphicsView, public UiObject
{
    Q_OBJECT
    Q_INTERFACES(CoreUi::UiObject)

public:
    explicit UiImageLabel(QWidget* parent = nullptr);
    ~UiImageLabel() override;

    // UiObject
    MObject::Shared getObject() const override { return m_widget; }
    bool initialize() override;

    // The paired descriptor; the label keeps it alive.
    virtual void setWObject(const WWidget::Shared& widget);
    virtual WWidget::Shared getWObject() const { return m_widget; }

    // Takes ownership of the picture; a null picture is refused. A picture of another size than the one
    // shown, or rendered at another resolution, counts as a change of size.
    void setImage(QImage* image);
    QImage* getImage() const { return m_image; }
    // The picture shown, to write the next one of the same size into before it is handed back with
    // setImage: its pixels stop being shared with the item that draws them, so that writing them copies
    // nothing.
    QImage* getImageToRewrite();
    // The same for a picture of any size: the picture shown when it has that size, else a new one, which
    // takes over the memory of the picture shown when that holds it (the size a little larger, or smaller
    // down to half of it) and nothing else shares it, so that a canvas whose size changes step by step
    // writes into the same memory. Until it is handed back the label draws no picture; one that was not
    // written goes back with keepShownImage, which shows the picture before again.
    QImage* getImageToRewrite(const QSize& size);
    void keepShownImage(QImage* unwritten);
    QSize getImageSize() const;
    // The checkerboard behind the picture, of the picture's size (null without a picture shown); made
    // again only after the picture's size changed, and drawn only while the picture has pixels that are
    // not opaque.
    const QImage* getBackground();
    QGraphicsPixmapItem* getImageItem() const { return m_imageItem; }

    // A detail: the picture of a part of the document at the scale (a factor of the document's size),
    // laid over the rectangle of the scene (units of the resolution) that part covers, taken over by the
    // label. It lies above the details before it; one of a later generation drops those of earlier ones,
    // and those of another scale, and at most DetailLimit are kept.
    static constexpr int DetailLimit = 6;
    void addDetail(QImage* image, const QRectF& sceneRect, float scale, uint64_t generation);
    void clearDetails();
    // Whether the details of the generation and scale cover the scene rectangle between them.
    bool detailsCover(const QRectF& sceneRect, float scale, uint64_t generation) const;
    int getDetailCount() const { return static_cast<int>(m_details.size()); }
    // Whether opaque details drawn one on one write every pixel of the device rectangle, the scene mapped
    // onto the device as given: what lies below them there need not be drawn.
    bool detailsHide(const QRect& device, const QTransform& sceneToDevice) const;
    // The newest detail's picture, rectangle and scale; null without one.
    const QImage* getNewestDetail(QRectF* sceneRect = nullptr, float* scale = nullptr) const;

    // Drops the picture, the checkerboard, the details and the items.
    virtual void clear();
    // The view is painted again once control is back in the event loop, so that a change that also
    // lays the view out, or brings a new picture, paints once.
    virtual void setZoomScale(int32_t percent);
    int32_t getZoomScale() const { return m_zoomScale; }
    float getZoomFactor() const { return static_cast<float>(m_zoomScale) / 100.0f; }

    int32_t getResolution() const { return m_resolution; }
    // Kept at 1 or more: the canvas units divide by the resolution factor. Another resolution drops the
    // details, whose rectangles are of the old one.
    void setResolution(int32_t percent);
    float getResolutionFactor() const { return static_cast<float>(m_resolution) / 100.0f; }
    bool isAutoResolution() const { return m_autoResolution; }
    void setAutoResolution(bool on) { m_autoResolution = on; }
    // The factor at which a document of that size renders: the longer side at most 1200 pixels and never
    // above full size while the resolution is automatic, else the stored resolution.
    float getResolutionFactorFor(uint32_t width, uint32_t height) const;

signals:
    void resolutionChanged(int theResolution);

protected:
    void updatePixmaps(bool sizeChanged);
    // After a picture of another size, or of another resolution, was shown.
    virtual void imageSizeChanged(const QSize&) {}

private:
    int32_t m_zoomScale = 100;
    int32_t m_resolution = 100;
    // The resolution of the picture shown.
    int32_t m_shownResolution = 100;
    QPixmap m_tile;
    WWidget::Shared m_widget;
    QImage* m_image = nullptr;
    // The memory of the pictures the label made (getImageToRewrite): held by the label and by each of
    // those pictures.
    struct PictureStore;
    std::shared_ptr<PictureStore> m_store;
    QImage* pictureInStore(const QSize& size);
    QGraphicsPixmapItem* m_imageItem = nullptr;
    QImage* m_background = nullptr;
    QGraphicsPixmapItem* m_backgroundItem = nullptr;
    bool m_autoResolution = true;
    struct Detail
    {
        QGraphicsItem* item = nullptr;
        QImage* image = nullptr;
        QRectF rect;
        float scale = 0.0f;
        uint64_t generation = 0;
    };
    // Oldest first.
    QList<Detail> m_details;
    void dropDetail(int index);
};

} // namespace CoreUi
