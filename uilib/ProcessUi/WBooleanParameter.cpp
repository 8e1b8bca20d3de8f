#include "ProcessUi/WBooleanParameter.h"

#include "Process/MBooleanParameter.h"
#include "ProcessUi/UiBooleanParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WBooleanParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MBooleanParameter::Class());)

std::shared_ptr<NProcess::MBooleanParameter> WBooleanParameter::getBooleanParameter()
{
    return NProcess::MBooleanParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WBooleanParameter::newQWidget()
{
    return new UiBooleanParameter();
}

} // namespace ProcessUi
