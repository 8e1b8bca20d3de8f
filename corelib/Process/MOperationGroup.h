#pragma once

#include "Process/MOperationDescriptor.h"
#include "Reflection/MCollection.h"
#include "Reflection/MString.h"

namespace NProcess {

#define MOperationGroup_FIELDS(F, C) F(C, OBJECT, OperationDescriptors, MOperationDescriptorVector)

// A named group of operation descriptors (adjustments, blurs ...): the unit in which a library presents
// its operations, one group per type group of the operation types. It only holds references to
// descriptors. A copy shares the source group's descriptor list.
class MOperationGroup : public NReflection::MEntity
{
    ZAVREK_CLASS(MOperationGroup, NReflection::MEntity, MOperationGroup_FIELDS)

public:
    using DescriptorShared = std::shared_ptr<MOperationDescriptor>;

    static Shared Create(const std::string& name);

    // Gives the group an empty descriptor list unless it shares one already.
    bool initialize() override;

    bool addOperationDescriptor(const DescriptorShared& descriptor);
    // Removes every entry holding that very descriptor.
    bool removeOperationDescriptor(const DescriptorShared& descriptor);
    bool removeOperationDescriptor(uint64_t index);
    // Grows the list with empty entries up to the index when needed.
    bool setOperationDescriptor(uint64_t index, const DescriptorShared& descriptor);
    bool hasOperationDescriptor(const DescriptorShared& descriptor) const;
    bool acceptsOperationDescriptor(const DescriptorShared& descriptor) const;
    DescriptorShared getOperationDescriptor(uint64_t index) const;
    uint64_t getOperationDescriptorCount() const;
    // The offered descriptors whose operation types derive from the type, in the group's order.
    std::shared_ptr<MOperationDescriptorVector>
    getOperationDescriptorsOfType(const std::shared_ptr<NReflection::MType>& type) const;
};

using MOperationGroupCollectionBase = NReflection::MCollection<NReflection::MString, MOperationGroup>;

// The groups of a library keyed by name, in the order their names were first met.
class MOperationGroupCollection : public MOperationGroupCollectionBase
{
    ZAVREK_CLASS(MOperationGroupCollection, MOperationGroupCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
