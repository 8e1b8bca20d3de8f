#pragma once

#include "ProcessUi/WGroupParameter.h"

namespace NProcess {
class MGroupParameter;
}

namespace ProcessUi {

// The default editor of group parameters: a collapsible section holding the editors of the group's fields.
class WGroupParameterAccordion : public WGroupParameter
{
    Q_OBJECT
    ZAVREK_CLASS(WGroupParameterAccordion, WGroupParameter, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MGroupParameter> getGroupParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
