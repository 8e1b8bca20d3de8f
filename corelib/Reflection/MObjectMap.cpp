/*
 * Gives the four object maps their reflected class definitions, each through the container form of
 * the macro.
 */
#include "Reflection/MObjectMap.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MIntegerObjectMap)
ZAVREK_DEFINE_CONTAINER_CLASS(MIndexObjectMap)
ZAVREK_DEFINE_CONTAINER_CLASS(MUUIDObjectMap)
ZAVREK_DEFINE_CONTAINER_CLASS(MStringObjectMap)

} // namespace NReflection
