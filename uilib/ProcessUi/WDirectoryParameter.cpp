#include "ProcessUi/WDirectoryParameter.h"

#include "Process/MDirectoryParameter.h"
#include "ProcessUi/UiDirectoryParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WDirectoryParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MDirectoryParameter::Class());)

std::shared_ptr<NProcess::MDirectoryParameter> WDirectoryParameter::getDirectoryParameter()
{
    return NProcess::MDirectoryParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WDirectoryParameter::newQWidget()
{
    return new UiDirectoryParameter();
}

} // namespace ProcessUi
