/*
 * Associates the descriptor class with NProcess::MFloatParameter in the reflection data and
 * supplies a new UiFloatParameter whenever a Qt widget is requested.
 */
#include "ProcessUi/WFloatParameter.h"

#include "Process/MFloatParameter.h"
#include "ProcessUi/UiFloatParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WFloatParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MFloatParameter::Class());)

CoreUi::UiWidget* WFloatParameter::newQWidget()
{
    return new UiFloatParameter();
}

} // namespace ProcessUi
