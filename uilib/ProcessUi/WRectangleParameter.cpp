/*
 * Links the rectangle editor's descriptor to MRectangleParameter and supplies its Qt widget.
 */
#include "ProcessUi/WRectangleParameter.h"

#include "Process/MRectangleParameter.h"
#include "ProcessUi/UiRectangleParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WRectangleParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MRectangleParameter::Class());)

std::shared_ptr<NProcess::MRectangleParameter> WRectangleParameter::getRectangleParameter()
{
    // The typed view is derived from the data object at each call, so it follows a newly set
    // object.
    return NProcess::MRectangleParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WRectangleParameter::newQWidget()
{
    return new UiRectangleParameter();
}

} // namespace ProcessUi
