/*
 * Registers the position editor's descriptor and associates it with MPositionParameter, the link
 * by which a widget type is found for a model object.
 */
#include "ProcessUi/WPositionParameter.h"

#include "Process/MPositionParameter.h"
#include "ProcessUi/UiPositionParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WPositionParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MPositionParameter::Class());)

CoreUi::UiWidget* WPositionParameter::newQWidget()
{
    return new UiPositionParameter();
}

} // namespace ProcessUi
