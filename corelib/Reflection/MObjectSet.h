#pragma once

#include "Reflection/MSet.h"

namespace NReflection {

using MObjectSetBase = MSet<MObject, MSetCompare>;

// A set of arbitrary objects by identity: among other things the visited set of the recursive walks.
// A walk should use an unshared set (a plain make_shared), which changes no owner and records nothing;
// one made with Create adopts every ownerless object put into it, as any shared container does.
class MObjectSet : public MObjectSetBase
{
    ZAVREK_CLASS(MObjectSet, MObjectSetBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
