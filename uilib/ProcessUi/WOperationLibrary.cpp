/*
 * Associates the descriptor class with NProcess::MOperationLibrary, offers the data object cast to
 * that type, and supplies a new UiOperationLibrary as its container widget; getContainer is not
 * overridden here, unlike in the sequence descriptors.
 */
#include "ProcessUi/WOperationLibrary.h"

#include "Process/MOperationLibrary.h"
#include "ProcessUi/UiOperationLibrary.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WOperationLibrary, "WContainerWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MOperationLibrary::Class());)

CoreUi::UiContainerWidget* WOperationLibrary::newUiContainerWidget()
{
    return new UiOperationLibrary();
}

std::shared_ptr<NProcess::MOperationLibrary> WOperationLibrary::getOperationLibrary()
{
    return NProcess::MOperationLibrary::Cast(getDataObject());
}

} // namespace ProcessUi
