#include "Reflection/MDouble.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MDouble, "MScalar", ZAVREK_NO_FIELDS)

} // namespace NReflection
