/*
 * Associates the descriptor class with NProcess::MDoubleParameter in the reflection data and
 * supplies a new UiDoubleParameter whenever a Qt widget is requested.
 */
#include "ProcessUi/WDoubleParameter.h"

#include "Process/MDoubleParameter.h"
#include "ProcessUi/UiDoubleParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WDoubleParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MDoubleParameter::Class());)

CoreUi::UiWidget* WDoubleParameter::newQWidget()
{
    return new UiDoubleParameter();
}

} // namespace ProcessUi
