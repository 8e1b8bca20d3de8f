#pragma once

#include "CoreUi/UiContainerWidget.h"
#include "ProcessUi/WDrawableOperationSequenceWidget.h"

namespace CoreUi {
class UiDrawableSurface;
}

namespace ProcessUi {

using NReflection::MObject;

// The operations panel of the image editor: one on-canvas editor per operation of its sequence (the
// item's transform operations first), each placed on the drawable surface at its operation's position,
// kept in step with insertions, removals and the selection, and stepped through with the mouse wheel. The
// panel itself draws nothing.
class UiDrawableOperationSequenceWidget : public CoreUi::UiContainerWidget
{
    Q_OBJECT

public:
    explicit UiDrawableOperationSequenceWidget(QWidget* parent = nullptr) : CoreUi::UiContainerWidget(parent)
    {
    }
    ~UiDrawableOperationSequenceWidget() override;

    bool initialize() override;
    bool resetState() override;
    bool doUpdate(const MObject::Shared& object) override;
    void setDrawableMode(int state) override;
    bool selectItemWidget(CoreUi::UiWidget* widget) override;
    bool deselectItemWidget(CoreUi::UiWidget* widget) override;

    virtual WDrawableOperationSequenceWidget::Shared getDrawableOperationSequenceWidget() const
    {
        return std::dynamic_pointer_cast<WDrawableOperationSequenceWidget>(getWidget());
    }
    void setDrawableSurface(QObject* surface);
    CoreUi::UiDrawableSurface* getDrawableSurface() const;
    // The editor of an operation of this panel's sequence; null for any other object, without an editor
    // class, or when it cannot be made. The operation's own position decides where it stands.
    QWidget* addOperationWidget(NCore::Index index, const NCore::String& key, const MObject::Shared& object);
    void removeWidgetsFromSurface();

    // The Qt class of the image editor's on-canvas image objects, between which the wheel steps.
    static constexpr const char* ImageObjectClass = "NImage::UiDrawableImageObject";

public slots:
    bool doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                   const MObject::Shared& theObject) override;
    bool doRemoveItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    bool doSelectItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    bool doDeselectItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    void containerLeftClicked(QMouseEvent* e) override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void drawableSurfaceDestroyed(QObject* surface);

private:
    QObject* m_drawableSurface = nullptr;
};

} // namespace ProcessUi
