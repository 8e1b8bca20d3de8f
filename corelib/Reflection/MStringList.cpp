/*
 * Defines the reflected class of MStringList, which adds no fields.
 */
#include "Reflection/MStringList.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MStringList, "MScalar", ZAVREK_NO_FIELDS)

} // namespace NReflection
