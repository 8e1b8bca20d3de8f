/*
 * Associates the slider editor with MColorParameter, so the descriptor is tied to the parameter's
 * type, and creates its UiRGBColorParameter on request.
 */
#include "ProcessUi/WRGBColorParameter.h"

#include "Process/MColorParameter.h"
#include "ProcessUi/UiRGBColorParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WRGBColorParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MColorParameter::Class());)

CoreUi::UiWidget* WRGBColorParameter::newQWidget()
{
    return new UiRGBColorParameter();
}

} // namespace ProcessUi
