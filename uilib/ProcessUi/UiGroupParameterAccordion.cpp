/*
 * Builds the collapsible panel of a group and the list inside it that receives the member editors.
 * doUpdate has to run first: until then there is no panel or list, the accessors return null and
 * addParameterWidget refuses editors.
 */
#include "ProcessUi/UiGroupParameterAccordion.h"

#include "Controls/AccordionPanel.h"
#include "Controls/AccordionTab.h"
#include "Controls/ExpandButton.h"
#include "Process/MGroupParameter.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "Reflection/MNotificationDisabler.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace ProcessUi {

bool UiGroupParameterAccordion::doUpdate(const MObject::Shared&)
{
    auto descriptor = getGroupParameterAccordionWidget();
    auto group = descriptor ? descriptor->getGroupParameter() : nullptr;
    if (!group)
        return false;
    // The old member list is a child of the old panel and goes with it, once control is back in
    // the event loop.
    if (m_panel)
        m_panel->deleteLater();
    m_panel = new AccordionPanel(this, group->getIsExpandedValue());
    m_panel->layout()->setContentsMargins(0, 0, 0, 0);
    m_panel->getHeader()->setObjectName("group-parameter-tab");
    m_panel->getHeader()->layout()->setContentsMargins(0, 0, 0, 0);
    ExpandButton* button = m_panel->getExpandButton();
    button->setObjectName("group-parameter-expand-button");
    button->setToggleIcon(":/icons/control/control.png", ":/icons/control/control-270.png");
    button->setFixedSize(25, 16);
    // Connected after the panel has taken its initial state, so building it does not write that
    // state back to the group.
    connect(button, &ExpandButton::changedToggleState, this, &UiGroupParameterAccordion::isExpandedChanged);
    m_panel->addHeaderWidget(getLabel());
    m_memberList = new UiParameterWidgetList(m_panel);
    m_memberList->grid()->setContentsMargins(0, 0, 0, 0);
    m_panel->addContentWidget(m_memberList);
    return true;
}

QWidget* UiGroupParameterAccordion::getContentWidget()
{
    return m_panel;
}

bool UiGroupParameterAccordion::addParameterWidget(QWidget* editor)
{
    auto* member = qobject_cast<UiParameterWidget*>(editor);
    // An editor that is not a UiParameterWidget is refused as well.
    return m_memberList && member && m_memberList->addParameterWidget(member);
}

QWidget* UiGroupParameterAccordion::getGroupContainer()
{
    return m_memberList;
}

// Stores the new state in the group. The disabler is kept in a local variable so that it outlives
// the call that sets the value.
void UiGroupParameterAccordion::isExpandedChanged(bool expanded)
{
    auto descriptor = getGroupParameterAccordionWidget();
    auto group = descriptor ? descriptor->getGroupParameter() : nullptr;
    if (!group)
        return;
    // Folding is a matter of the view: no undo step, and no editor rebuilds on it.
    auto quiet = group->notificationDisabler();
    (void)group->setIsExpandedValue(expanded);
}

} // namespace ProcessUi
