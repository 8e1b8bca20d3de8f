/*
 * Links the range editor's descriptor to MRangeParameter and creates its Qt widget.
 */
#include "ProcessUi/WRangeParameter.h"

#include "Process/MRangeParameter.h"
#include "ProcessUi/UiRangeParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WRangeParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MRangeParameter::Class());)

std::shared_ptr<NProcess::MRangeParameter> WRangeParameter::getRangeParameter()
{
    // Cast anew from the data object on each call, so no second pointer has to be kept in step.
    return NProcess::MRangeParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WRangeParameter::newQWidget()
{
    return new UiRangeParameter();
}

} // namespace ProcessUi
