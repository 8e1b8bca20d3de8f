#include "ProcessUi/WCurveChoiceParameter.h"

#include "Process/MObjectChoiceParameter.h"
#include "ProcessUi/UiCurveChoiceParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WCurveChoiceParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MObjectChoiceParameter::Class());)

std::shared_ptr<NProcess::MObjectChoiceParameter> WCurveChoiceParameter::getObjectChoiceParameter()
{
    return NProcess::MObjectChoiceParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WCurveChoiceParameter::newQWidget()
{
    return new UiCurveChoiceParameter();
}

} // namespace ProcessUi
