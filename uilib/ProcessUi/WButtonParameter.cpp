#include "ProcessUi/WButtonParameter.h"

#include "Process/MButtonParameter.h"
#include "ProcessUi/UiButtonParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WButtonParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MButtonParameter::Class());)

std::shared_ptr<NProcess::MButtonParameter> WButtonParameter::getButtonParameter()
{
    return NProcess::MButtonParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WButtonParameter::newQWidget()
{
    return new UiButtonParameter();
}

} // namespace ProcessUi
