/*
 * Presents a vector of operation descriptors as a list. The data object is itself the container,
 * so it is cast directly to IContainer, and the widget made is a UiOperationDescriptorList.
 */
#include "ProcessUi/WOperationDescriptorList.h"

#include "Process/MOperationDescriptor.h"
#include "ProcessUi/UiOperationDescriptorList.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

using namespace NReflection;

// The association is with the vector class, not with the single descriptor.
ZAVREK_DEFINE_CLASS(WOperationDescriptorList, "WListWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MOperationDescriptorVector::Class());)

CoreUi::UiContainerWidget* WOperationDescriptorList::newUiContainerWidget()
{
    return new UiOperationDescriptorList();
}

std::shared_ptr<IContainer> WOperationDescriptorList::getContainer()
{
    return std::dynamic_pointer_cast<IContainer>(getDataObject());
}

} // namespace ProcessUi
