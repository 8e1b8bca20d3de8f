/*
 * Links the combo box descriptor to MStringChoiceParameter and creates its Qt widget.
 */
#include "ProcessUi/WStringChoiceComboBox.h"

#include "Process/MStringChoiceParameter.h"
#include "ProcessUi/UiStringChoiceComboBox.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WStringChoiceComboBox, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MStringChoiceParameter::Class());)

std::shared_ptr<NProcess::MStringChoiceParameter> WStringChoiceComboBox::getStringChoiceParameter()
{
    // Nothing is cached here: the choice parameter is taken from the data object every time, so it
    // matches whatever is bound now.
    return NProcess::MStringChoiceParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WStringChoiceComboBox::newQWidget()
{
    return new UiStringChoiceComboBox();
}

} // namespace ProcessUi
