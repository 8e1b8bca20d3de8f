#pragma once

#include "Reflection/MCollection.h"
#include "Reflection/MField.h"

namespace NReflection {

using MFieldCollectionBase = MCollection<MString, MField>;

// Field definitions keyed by field name (or by field id), in declaration order.
class MFieldCollection : public MFieldCollectionBase
{
    ZAVREK_CLASS(MFieldCollection, MFieldCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
