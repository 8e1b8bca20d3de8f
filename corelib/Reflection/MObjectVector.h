#pragma once

#include "Reflection/MType.h"
#include "Reflection/MVector.h"

namespace NReflection {

using MObjectVectorBase = MVector<MObject>;

// Any objects in position order; the result type of the item queries and searches.
class MObjectVector : public MObjectVectorBase
{
    ZAVREK_CLASS(MObjectVector, MObjectVectorBase, ZAVREK_NO_FIELDS)
};

using MWeakObjectVectorBase = MVector<MObject, MWeakHold>;

// Weak references in position order; the vector never owns its items and never tells an owner of its
// changes. Entries whose object died stay until removed.
class MWeakObjectVector : public MWeakObjectVectorBase
{
    ZAVREK_CLASS(MWeakObjectVector, MWeakObjectVectorBase, ZAVREK_NO_FIELDS)

public:
    bool initialize() override
    {
        setNotifyAll(false);
        return true;
    }
    bool hasLiveItem() const { return hasValidItems(); }
};

using MTypeVectorBase = MVector<MType>;

class MTypeVector : public MTypeVectorBase
{
    ZAVREK_CLASS(MTypeVector, MTypeVectorBase, ZAVREK_NO_FIELDS)

public:
    bool containsType(const MType::Shared& type) const { return containsItem(type); }
    // Appends the types of the other vector that this one does not hold yet.
    void appendTypes(const std::shared_ptr<MTypeVector>& other)
    {
        if (!other)
            return;
        for (const auto& type : other->getItems())
            addUnique(type);
    }
};

using MStringVectorBase = MVector<MString>;

class MStringVector : public MStringVectorBase
{
    ZAVREK_CLASS(MStringVector, MStringVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
