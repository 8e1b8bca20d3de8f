#include "Reflection/MItemConstraintDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MItemConstraintDecorator, "MConstraintDecorator", ZAVREK_NO_FIELDS)

} // namespace NReflection
