/*
 * Associates the accordion editor with NProcess::MGroupParameter, offers the data object cast to
 * that type, and overrides the base's widget with a new UiGroupParameterAccordion. The combo box
 * editor is associated with the same parameter class.
 */
#include "ProcessUi/WGroupParameterAccordion.h"

#include "Process/MGroupParameter.h"
#include "ProcessUi/UiGroupParameterAccordion.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WGroupParameterAccordion, "WGroupParameter", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MGroupParameter::Class());)

std::shared_ptr<NProcess::MGroupParameter> WGroupParameterAccordion::getGroupParameter()
{
    return NProcess::MGroupParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WGroupParameterAccordion::newQWidget()
{
    return new UiGroupParameterAccordion();
}

} // namespace ProcessUi
