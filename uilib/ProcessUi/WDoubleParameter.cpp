#include "ProcessUi/WDoubleParameter.h"

#include "Process/MDoubleParameter.h"
#include "ProcessUi/UiDoubleParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WDoubleParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MDoubleParameter::Class());)

std::shared_ptr<NProcess::MDoubleParameter> WDoubleParameter::getDoubleParameter()
{
    return NProcess::MDoubleParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WDoubleParameter::newQWidget()
{
    return new UiDoubleParameter();
}

} // namespace ProcessUi
