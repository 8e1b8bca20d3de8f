#pragma once

#include "ProcessUi/UiAbstractRunnableWidget.h"
#include "ProcessUi/WDrawableOperationWidget.h"

#include <QPointer>

#include <map>

namespace CoreUi {
class UiContainerWidget;
class UiDrawableSurface;
} // namespace CoreUi

namespace ProcessUi {

using NReflection::MObject;

// The Qt half of an operation's on-canvas editor: one on-canvas editor per parameter of the operation
// that has a drawable editor class, appended to the surface unless that class is abstract, and all of them
// made again at every update. The editor answers the panel that made it as its container, so that a click
// on empty canvas reaches the panel while the editor stands on the surface without a Qt parent.
class UiDrawableOperationWidget : public UiAbstractRunnableWidget
{
    Q_OBJECT

public:
    explicit UiDrawableOperationWidget(QWidget* parent = nullptr) : UiAbstractRunnableWidget(parent) {}
    ~UiDrawableOperationWidget() override;

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;
    void setDrawableMode(int state) override;
    CoreUi::UiContainerWidget* getParentContainer() const override;
    std::shared_ptr<CoreUi::WSelectionManager> getSelectionManager() override;

    virtual WDrawableOperationWidget::Shared getDrawableOperationWidget() const
    {
        return std::dynamic_pointer_cast<WDrawableOperationWidget>(getWidget());
    }
    void setDrawableSurface(QObject* surface);
    CoreUi::UiDrawableSurface* getDrawableSurface() const;
    void setSequenceWidget(CoreUi::UiContainerWidget* widget) { m_sequenceWidget = widget; }

    // Drops the old parameter editors and makes new ones; false without an operation.
    bool createParameterWidgets();
    bool removeParameterWidgets();
    QList<QWidget*> getParameterWidgets() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void drawableSurfaceDestroyed(QObject* surface);

private:
    QObject* m_drawableSurface = nullptr;
    CoreUi::UiContainerWidget* m_sequenceWidget = nullptr;
    std::map<MObject::Shared, QPointer<QWidget>, std::owner_less<MObject::Shared>> m_parameterWidgets;
};

} // namespace ProcessUi
