/*
 * Associates the descriptor class with NProcess::MLabelParameter, offers the data object cast to
 * that type, and supplies a new UiLabelParameter as the Qt widget on each request.
 */
#include "ProcessUi/WLabelParameter.h"

#include "Process/MLabelParameter.h"
#include "ProcessUi/UiLabelParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WLabelParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MLabelParameter::Class());)

std::shared_ptr<NProcess::MLabelParameter> WLabelParameter::getLabelParameter()
{
    return NProcess::MLabelParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WLabelParameter::newQWidget()
{
    return new UiLabelParameter();
}

} // namespace ProcessUi
