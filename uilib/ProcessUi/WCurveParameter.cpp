#include "ProcessUi/WCurveParameter.h"

#include "Process/MCurveParameter.h"
#include "ProcessUi/UiCurveParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WCurveParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MCurveParameter::Class());)

std::shared_ptr<NProcess::MCurveParameter> WCurveParameter::getCurveParameter()
{
    return NProcess::MCurveParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WCurveParameter::newQWidget()
{
    return new UiCurveParameter();
}

} // namespace ProcessUi
