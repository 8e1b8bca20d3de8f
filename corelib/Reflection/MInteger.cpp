#include "Reflection/MInteger.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MInteger, "MScalar", ZAVREK_NO_FIELDS)

} // namespace NReflection
