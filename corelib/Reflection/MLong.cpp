#include "Reflection/MLong.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MLong, "MScalar", ZAVREK_NO_FIELDS)

} // namespace NReflection
