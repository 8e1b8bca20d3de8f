/*
 * Four map classes that differ only in their key scalar and hold any MObject as value. Each
 * derives from its own MMap instantiation and adds just a reflected class.
 */
#pragma once

#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MMap.h"
#include "Reflection/MString.h"
#include "Reflection/MUUID.h"

namespace NReflection {

// The generic maps from scalar keys to any object.

using MIntegerObjectMapBase = MMap<MInteger, MObject>;
class MIntegerObjectMap : public MIntegerObjectMapBase
{
    // The base goes in through its alias, since the comma in the template's argument list would
    // split it into two macro arguments.
    ZAVREK_CLASS(MIntegerObjectMap, MIntegerObjectMapBase, ZAVREK_NO_FIELDS)
};

using MIndexObjectMapBase = MMap<MIndex, MObject>;
class MIndexObjectMap : public MIndexObjectMapBase
{
    ZAVREK_CLASS(MIndexObjectMap, MIndexObjectMapBase, ZAVREK_NO_FIELDS)
};

using MUUIDObjectMapBase = MMap<MUUID, MObject>;
class MUUIDObjectMap : public MUUIDObjectMapBase
{
    ZAVREK_CLASS(MUUIDObjectMap, MUUIDObjectMapBase, ZAVREK_NO_FIELDS)
};

using MStringObjectMapBase = MMap<MString, MObject>;
class MStringObjectMap : public MStringObjectMapBase
{
    ZAVREK_CLASS(MStringObjectMap, MStringObjectMapBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
