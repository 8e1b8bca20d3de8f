#pragma once

#include "ModelUi/UiDrawableModelItemWidget.h"

#include <QPointer>

namespace NImage {

// The hidden editor of one model item inside the frame viewer: it builds the operations panel of the
// item's operation sequence and hands it the drawable surface, on which the panel places the on-canvas
// widgets of the operations. Only those widgets show. GUI thread only.
class UiDrawableImageModelItemEditor : public ModelUi::UiDrawableModelItemWidget
{
    Q_OBJECT

public:
    UiDrawableImageModelItemEditor() = default;

    bool initialize() override;
    // Builds the operations panel; a panel built before is deleted first, so its widgets leave the surface.
    bool doUpdate(const NReflection::MObject::Shared& object) override;
    void setDrawableMode(int state) override;

    void setDrawableSurface(QObject* surface);
    QObject* getDrawableSurface() const { return m_drawableSurface; }

private slots:
    void drawableSurfaceDestroyed(QObject* obj);

private:
    QObject* m_drawableSurface = nullptr;
    QPointer<QWidget> m_operationsPanel;
};

} // namespace NImage
