/*
 * Associates the descriptor class with NProcess::MObjectChoiceParameter, offers the data object
 * cast to that type, and supplies a new UiObjectChoiceTab as the Qt widget on each request.
 */
#include "ProcessUi/WObjectChoiceTab.h"

#include "Process/MObjectChoiceParameter.h"
#include "ProcessUi/UiObjectChoiceTab.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WObjectChoiceTab, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MObjectChoiceParameter::Class());)

std::shared_ptr<NProcess::MObjectChoiceParameter> WObjectChoiceTab::getObjectChoiceParameter()
{
    return NProcess::MObjectChoiceParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WObjectChoiceTab::newQWidget()
{
    return new UiObjectChoiceTab();
}

} // namespace ProcessUi
