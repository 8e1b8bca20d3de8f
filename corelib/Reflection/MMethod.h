#pragma once

#include "Reflection/MCollection.h"
#include "Reflection/MReflector.h"

namespace NReflection {

// The description of one reflected method: a name and the function that runs it.
class MMethod : public MReflector, public IMethod
{
    ZAVREK_CLASS(MMethod, MReflector, ZAVREK_NO_FIELDS, MMethodPointer pointer = nullptr;)

public:
    MMethodPointer getPointer() const override { return getPrivateMMethod()->pointer; }
    void setPointer(MMethodPointer pointer) override { getPrivateMMethod()->pointer = pointer; }
};

using MMethodCollectionBase = MCollection<MString, MMethod>;

class MMethodCollection : public MMethodCollectionBase
{
    ZAVREK_CLASS(MMethodCollection, MMethodCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
