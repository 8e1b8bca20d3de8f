/*
 * Supplies the macro-generated class definitions for reflected methods and their collection.
 */
#include "Reflection/MMethod.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MMethod, "MReflector", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CONTAINER_CLASS(MMethodCollection)

} // namespace NReflection
