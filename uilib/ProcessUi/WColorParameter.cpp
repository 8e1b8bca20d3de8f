#include "ProcessUi/WColorParameter.h"

#include "Process/MColorParameter.h"
#include "ProcessUi/UiColorParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WColorParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MColorParameter::Class());)

CoreUi::UiWidget* WColorParameter::newQWidget()
{
    return new UiColorParameter();
}

} // namespace ProcessUi
