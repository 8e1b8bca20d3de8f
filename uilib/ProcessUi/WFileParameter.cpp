/*
 * Associates the descriptor class with NProcess::MFileParameter, offers the data object cast to
 * that type, and supplies a new UiFileParameter as the Qt widget on each request.
 */
#include "ProcessUi/WFileParameter.h"

#include "Process/MFileParameter.h"
#include "ProcessUi/UiFileParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WFileParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MFileParameter::Class());)

std::shared_ptr<NProcess::MFileParameter> WFileParameter::getFileParameter()
{
    return NProcess::MFileParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WFileParameter::newQWidget()
{
    return new UiFileParameter();
}

} // namespace ProcessUi
