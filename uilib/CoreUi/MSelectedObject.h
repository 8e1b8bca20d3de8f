#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MSet.h"

#include <memory>

namespace CoreUi {

using NReflection::MObject;
using NReflection::MObjectVector;

#define MSelectedObject_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Container, MObject)                                                                         \
    F(C, OBJECT, Items, MObjectVector)

// The selection of one container: the items selected in it, in selection order, each once.
class MSelectedObject : public NReflection::MCompound
{
    ZAVREK_CLASS(MSelectedObject, NReflection::MCompound, MSelectedObject_FIELDS)
};

// Orders selection records by the identity of their container, so that a set holds one record per
// container; records without a container are equivalent to each other.
struct MSelectedObjectCompare
{
    bool operator()(const std::shared_ptr<MSelectedObject>& a,
                    const std::shared_ptr<MSelectedObject>& b) const
    {
        if (!a || !b)
            return !a && b;
        return a->getContainer().owner_before(b->getContainer());
    }
};

using MSelectedObjectSetBase = NReflection::MSet<MSelectedObject, MSelectedObjectCompare>;

class MSelectedObjectSet : public MSelectedObjectSetBase
{
    ZAVREK_CLASS(MSelectedObjectSet, MSelectedObjectSetBase, ZAVREK_NO_FIELDS)

public:
    // The record equivalent to the probe (the one of the same container), or null.
    MSelectedObject::Shared find(const MSelectedObject::Shared& probe) const
    {
        if (!probe)
            return nullptr;
        auto it = getMembers().find(probe);
        return it != getMembers().end() ? *it : nullptr;
    }
};

} // namespace CoreUi
