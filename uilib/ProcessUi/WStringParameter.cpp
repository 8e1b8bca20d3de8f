/*
 * Links the line editor's descriptor to MStringParameter and creates its Qt widget.
 */
#include "ProcessUi/WStringParameter.h"

#include "Process/MStringParameter.h"
#include "ProcessUi/UiStringParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WStringParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MStringParameter::Class());)

std::shared_ptr<NProcess::MStringParameter> WStringParameter::getStringParameter()
{
    // Reads the bound data object on each call, so the result changes with it and needs no update
    // of its own.
    return NProcess::MStringParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WStringParameter::newQWidget()
{
    return new UiStringParameter();
}

} // namespace ProcessUi
