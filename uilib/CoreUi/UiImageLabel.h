#pragma once

#include "CoreUi/UiObject.h"
#include "CoreUi/WWidget.h"

#include <QGraphicsView>
#include <QPixmap>

class QGraphicsPixmapItem;
class QImage;

namespace CoreUi {

// Shows one picture on a graphics view, over a checkerboard of the picture's size, and keeps the two
// numbers that relate the shown picture to its document: the zoom scale (percent by which the view
// enlarges the picture) and the resolution (percent of the document's size at which the picture was
// rendered). The label makes no scene of its own; the drawable surface derived from it does. GUI thread
// only.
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
    QSize getImageSize() const;
    // The checkerboard behind the picture; rebuilt only when the picture's size changes, and drawn only
    // while the picture has pixels that are not opaque.
    const QImage* getBackground() const { return m_background; }
    QGraphicsPixmapItem* getImageItem() const { return m_imageItem; }

    // Drops the picture, the checkerboard and both items.
    virtual void clear();
    virtual void setZoomScale(int32_t percent);
    int32_t getZoomScale() const { return m_zoomScale; }
    float getZoomFactor() const { return static_cast<float>(m_zoomScale) / 100.0f; }

    int32_t getResolution() const { return m_resolution; }
    // Kept at 1 or more: the canvas units divide by the resolution factor.
    void setResolution(int32_t percent);
    float getResolutionFactor() const { return static_cast<float>(m_resolution) / 100.0f; }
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
    QGraphicsPixmapItem* m_imageItem = nullptr;
    QImage* m_background = nullptr;
    QGraphicsPixmapItem* m_backgroundItem = nullptr;
    bool m_autoResolution = true;
};

} // namespace CoreUi
