#pragma once

#include "ProcessUi/UiGroupParameter.h"
#include "ProcessUi/WGroupParameterAccordion.h"

#include "Controls/AccordionPanel.h"

#include "ProcessUi/UiParameterWidgetList.h"
#include <QPointer>

namespace ProcessUi {

// A group as a collapsible section: its label in the header, the editors of its fields inside, laid out as
// the parameter list lays them out. Whether it is open is kept in the group parameter, without an undo
// step and without telling anyone, and read when the editor is built.
class UiGroupParameterAccordion : public UiGroupParameter
{
    Q_OBJECT

public:
    explicit UiGroupParameterAccordion(QWidget* parent = nullptr) : UiGroupParameter(parent) {}

    virtual WGroupParameterAccordion::Shared getGroupParameterAccordionWidget() const
    {
        return std::dynamic_pointer_cast<WGroupParameterAccordion>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getContentWidget() override;
    bool addParameterWidget(QWidget* editor) override;
    QWidget* getGroupContainer() override;
    AccordionPanel* panel() const { return m_panel; }
    UiParameterWidgetList* memberList() const { return m_memberList; }

public slots:
    void isExpandedChanged(bool expanded);
    bool updateWidgetValue() override { return true; }

private:
    QPointer<AccordionPanel> m_panel;
    QPointer<UiParameterWidgetList> m_memberList;
};

} // namespace ProcessUi
