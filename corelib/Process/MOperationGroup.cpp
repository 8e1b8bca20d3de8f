/*
 * Keeps a named list of operation descriptors and forwards edits and queries to it. Initialization
 * makes the list when there is none, yet each method fetches it anew and copes with its absence:
 * edits and tests answer false, the lookup null and the count 0. The methods that add, replace or
 * remove work on the list alone and do not themselves set a descriptor's link to its group.
 */
#include "Process/MOperationGroup.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationGroup, "MEntity", MOperationGroup_FIELDS)
ZAVREK_DEFINE_CONTAINER_CLASS(MOperationGroupCollection)

MOperationGroup::Shared MOperationGroup::Create(const std::string& name)
{
    auto group = Create();
    group->setNameValue(name);
    return group;
}

bool MOperationGroup::initialize()
{
    (void)MEntity::initialize();
    // Only a missing list is made, so one already present keeps its descriptors if this runs
    // again.
    if (!getOperationDescriptors())
        setOperationDescriptors(MOperationDescriptorVector::Create());
    return true;
}

bool MOperationGroup::addOperationDescriptor(const DescriptorShared& descriptor)
{
    auto descriptors = getOperationDescriptors();
    // False means that the list is missing or that it did not take the descriptor; the two cases
    // look alike to the caller.
    return descriptors && descriptors->addItem(descriptor);
}

bool MOperationGroup::removeOperationDescriptor(const DescriptorShared& descriptor)
{
    auto descriptors = getOperationDescriptors();
    return descriptors && descriptors->removeItemValue(descriptor);
}

bool MOperationGroup::removeOperationDescriptor(uint64_t index)
{
    auto descriptors = getOperationDescriptors();
    return descriptors && descriptors->removeItem(index);
}

bool MOperationGroup::setOperationDescriptor(uint64_t index, const DescriptorShared& descriptor)
{
    auto descriptors = getOperationDescriptors();
    return descriptors && descriptors->setItem(index, descriptor);
}

bool MOperationGroup::hasOperationDescriptor(const DescriptorShared& descriptor) const
{
    auto descriptors = getOperationDescriptors();
    return descriptors && descriptors->containsItem(descriptor);
}

bool MOperationGroup::acceptsOperationDescriptor(const DescriptorShared& descriptor) const
{
    auto descriptors = getOperationDescriptors();
    return descriptors && descriptors->accepts(descriptor);
}

MOperationGroup::DescriptorShared MOperationGroup::getOperationDescriptor(uint64_t index) const
{
    auto descriptors = getOperationDescriptors();
    // Index checks are left to the list; only its absence is handled here.
    return descriptors ? descriptors->getItem(index) : nullptr;
}

uint64_t MOperationGroup::getOperationDescriptorCount() const
{
    auto descriptors = getOperationDescriptors();
    return descriptors ? descriptors->getItemCount() : 0;
}

std::shared_ptr<MOperationDescriptorVector>
MOperationGroup::getOperationDescriptorsOfType(const std::shared_ptr<MType>& type) const
{
    // A missing list may be passed on as it is, since ofType answers a null vector with an empty
    // one.
    return MOperationDescriptorVector::ofType(getOperationDescriptors(), type);
}

} // namespace NProcess
