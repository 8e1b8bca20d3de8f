/*
 * Five stack classes, one for each element class, that take their behaviour from MStack and add
 * only a reflected class. Their C++ base is an MStack instantiation while their definitions name a
 * vector as parent, so ancestry asked of the type records differs from the bases declared here.
 */
#pragma once

#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MStack.h"
#include "Reflection/MString.h"
#include "Reflection/MUUID.h"

namespace NReflection {

// The concrete stacks; each is registered as a kind of the vector over the same element class.

using MObjectStackBase = MStack<MObject>;
class MObjectStack : public MObjectStackBase
{
    ZAVREK_CLASS(MObjectStack, MObjectStackBase, ZAVREK_NO_FIELDS)
};

using MStringStackBase = MStack<MString>;
class MStringStack : public MStringStackBase
{
    ZAVREK_CLASS(MStringStack, MStringStackBase, ZAVREK_NO_FIELDS)
};

using MIntegerStackBase = MStack<MInteger>;
class MIntegerStack : public MIntegerStackBase
{
    ZAVREK_CLASS(MIntegerStack, MIntegerStackBase, ZAVREK_NO_FIELDS)
};

using MIndexStackBase = MStack<MIndex>;
class MIndexStack : public MIndexStackBase
{
    ZAVREK_CLASS(MIndexStack, MIndexStackBase, ZAVREK_NO_FIELDS)
};

using MUUIDStackBase = MStack<MUUID>;
class MUUIDStack : public MUUIDStackBase
{
    ZAVREK_CLASS(MUUIDStack, MUUIDStackBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
