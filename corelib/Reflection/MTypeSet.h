#pragma once

#include "Reflection/MSet.h"
#include "Reflection/MType.h"

namespace NReflection {

using MTypeSetBase = MSet<MType, MSetCompare>;

// A set of types by identity.
class MTypeSet : public MTypeSetBase
{
    ZAVREK_CLASS(MTypeSet, MTypeSetBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
