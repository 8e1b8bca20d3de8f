/*
 * Registers the size editor's descriptor, associates it with MSizeParameter and creates a new
 * UiSizeParameter whenever a Qt widget is requested.
 */
#include "ProcessUi/WSizeParameter.h"

#include "Process/MSizeParameter.h"
#include "ProcessUi/UiSizeParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WSizeParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MSizeParameter::Class());)

CoreUi::UiWidget* WSizeParameter::newQWidget()
{
    return new UiSizeParameter();
}

} // namespace ProcessUi
