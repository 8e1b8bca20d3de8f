#pragma once

#include "Reflection/MCollection.h"
#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MTypeCollection.h"
#include "Reflection/MUUID.h"

namespace NReflection {

// The generic collections of any objects, by the four key classes; MStringObjectCollection lives with
// the type collection, which the type records need first.

using MIntegerObjectCollectionBase = MCollection<MInteger, MObject>;

class MIntegerObjectCollection : public MIntegerObjectCollectionBase
{
    ZAVREK_CLASS(MIntegerObjectCollection, MIntegerObjectCollectionBase, ZAVREK_NO_FIELDS)
};

using MIndexObjectCollectionBase = MCollection<MIndex, MObject>;

class MIndexObjectCollection : public MIndexObjectCollectionBase
{
    ZAVREK_CLASS(MIndexObjectCollection, MIndexObjectCollectionBase, ZAVREK_NO_FIELDS)
};

using MUUIDObjectCollectionBase = MCollection<MUUID, MObject>;

class MUUIDObjectCollection : public MUUIDObjectCollectionBase
{
    ZAVREK_CLASS(MUUIDObjectCollection, MUUIDObjectCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
