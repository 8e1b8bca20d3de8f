#pragma once

#include "Reflection/MInteger.h"
#include "Reflection/MSet.h"
#include "Reflection/MString.h"
#include "Reflection/MUUID.h"

namespace NReflection {

// Sets of scalar objects. Membership is identity, not value: two MString objects with the same text are
// two members.

using MStringSetBase = MSet<MString, MSetCompare>;

class MStringSet : public MStringSetBase
{
    ZAVREK_CLASS(MStringSet, MStringSetBase, ZAVREK_NO_FIELDS)
};

using MIntegerSetBase = MSet<MInteger, MSetCompare>;

class MIntegerSet : public MIntegerSetBase
{
    ZAVREK_CLASS(MIntegerSet, MIntegerSetBase, ZAVREK_NO_FIELDS)
};

using MIndexSetBase = MSet<MIndex, MSetCompare>;

class MIndexSet : public MIndexSetBase
{
    ZAVREK_CLASS(MIndexSet, MIndexSetBase, ZAVREK_NO_FIELDS)
};

using MUUIDSetBase = MSet<MUUID, MSetCompare>;

class MUUIDSet : public MUUIDSetBase
{
    ZAVREK_CLASS(MUUIDSet, MUUIDSetBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
