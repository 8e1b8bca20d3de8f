#include "Reflection/MFilter.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MFilter, "MCompound", ZAVREK_NO_FIELDS)

} // namespace NReflection
