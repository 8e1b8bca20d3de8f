#pragma once

#include "ProcessUi/UiRunnableWidget.h"
#include "ProcessUi/WOperationWidget.h"

#include <QPointer>

namespace ProcessUi {

// The stand-alone panel of one operation: a collapsible panel whose header holds the expand button, the
// icon, the title and the lock, enable, reset and remove tool bar, and whose content is the parameter
// list; below it the editor of the operation's sub-operations, when it has any. Built once; later changes
// of the operation refresh the title only. GUI thread only.
class UiOperationWidget : public UiRunnableWidget
{
    Q_OBJECT

public:
    explicit UiOperationWidget(QWidget* parent = nullptr) : UiRunnableWidget(parent) {}

    virtual WOperationWidget::Shared getOperationWidget() const
    {
        return std::dynamic_pointer_cast<WOperationWidget>(getWidget());
    }
    bool initialize() override;
    bool doUpdate(const NReflection::MObject::Shared& object) override;
    QToolBar* getToolBar() override;
    // The operation widget shows no context menu.
    bool showPopup(const QPoint&) override { return false; }

    QWidget* getPanel() const { return m_panel.data(); }

private:
    QPointer<QWidget> m_subSequence;
    QPointer<QWidget> m_panel;
};

} // namespace ProcessUi
