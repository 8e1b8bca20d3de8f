#include "Reflection/MFloat.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MFloat, "MScalar", ZAVREK_NO_FIELDS)

} // namespace NReflection
