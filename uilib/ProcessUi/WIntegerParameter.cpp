/*
 * Associates the descriptor class with NProcess::MIntegerParameter, offers the data object cast to
 * that type, and supplies a new UiIntegerParameter as the Qt widget on each request.
 */
#include "ProcessUi/WIntegerParameter.h"

#include "Process/MIntegerParameter.h"
#include "ProcessUi/UiIntegerParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WIntegerParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MIntegerParameter::Class());)

std::shared_ptr<NProcess::MIntegerParameter> WIntegerParameter::getIntegerParameter()
{
    return NProcess::MIntegerParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WIntegerParameter::newQWidget()
{
    return new UiIntegerParameter();
}

} // namespace ProcessUi
