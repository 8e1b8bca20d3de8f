/*
 * Supplies the container class definitions for four sets of scalar objects, whose members are
 * ordered by address.
 */
#include "Reflection/MScalarSet.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MStringSet)
ZAVREK_DEFINE_CONTAINER_CLASS(MIntegerSet)
ZAVREK_DEFINE_CONTAINER_CLASS(MIndexSet)
ZAVREK_DEFINE_CONTAINER_CLASS(MUUIDSet)

} // namespace NReflection
