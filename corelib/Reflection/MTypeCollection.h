#pragma once

#include "Reflection/MCollection.h"
#include "Reflection/MType.h"

namespace NReflection {

using MTypeCollectionBase = MCollection<MString, MType>;

// Types keyed by type name, in registration order.
class MTypeCollection : public MTypeCollectionBase
{
    ZAVREK_CLASS(MTypeCollection, MTypeCollectionBase, ZAVREK_NO_FIELDS)
};

using MStringObjectCollectionBase = MCollection<MString, MObject>;

// Any object under any text key, held strongly and owned by the collection.
class MStringObjectCollection : public MStringObjectCollectionBase
{
    ZAVREK_CLASS(MStringObjectCollection, MStringObjectCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
