#pragma once

#include "ProcessUi/UiAbstractParameterWidget.h"
#include "ProcessUi/WDrawableParameterWidget.h"

namespace CoreUi {
class UiDrawableSurface;
}

namespace ProcessUi {

// The Qt half of an on-canvas parameter editor. It knows the surface it stands on until the surface goes.
class UiDrawableParameterWidget : public UiAbstractParameterWidget
{
    Q_OBJECT

public:
    explicit UiDrawableParameterWidget(QWidget* parent = nullptr) : UiAbstractParameterWidget(parent) {}

    virtual WDrawableParameterWidget::Shared getDrawableParameterWidget() const
    {
        return std::dynamic_pointer_cast<WDrawableParameterWidget>(getWidget());
    }
    void setDrawableSurface(QObject* surface);
    CoreUi::UiDrawableSurface* getDrawableSurface() const;

private slots:
    void drawableSurfaceDestroyed(QObject* surface);

private:
    QObject* m_drawableSurface = nullptr;
};

} // namespace ProcessUi
