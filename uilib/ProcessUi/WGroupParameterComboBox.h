#pragma once

#include "ProcessUi/WGroupParameter.h"

namespace NProcess {
class MGroupParameter;
}

namespace ProcessUi {

// A group parameter's editor that shows one member at a time, chosen in a combo box.
class WGroupParameterComboBox : public WGroupParameter
{
    Q_OBJECT
    ZAVREK_CLASS(WGroupParameterComboBox, WGroupParameter, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MGroupParameter> getGroupParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
