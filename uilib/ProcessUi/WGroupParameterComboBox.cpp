/*
 * Associates the combo box editor with NProcess::MGroupParameter, as the accordion editor also is,
 * offers the data object cast to that type, and replaces the base's widget with a new
 * UiGroupParameterComboBox.
 */
#include "ProcessUi/WGroupParameterComboBox.h"

#include "Process/MGroupParameter.h"
#include "ProcessUi/UiGroupParameterComboBox.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WGroupParameterComboBox, "WGroupParameter", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MGroupParameter::Class());)

std::shared_ptr<NProcess::MGroupParameter> WGroupParameterComboBox::getGroupParameter()
{
    return NProcess::MGroupParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WGroupParameterComboBox::newQWidget()
{
    return new UiGroupParameterComboBox();
}

} // namespace ProcessUi
