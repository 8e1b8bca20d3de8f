/*
 * Defines the decorator's reflection class, which adds no fields.
 */
#include "Reflection/MContainerConstraintDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

// The quoted base must match the header's.
ZAVREK_DEFINE_CLASS(MContainerConstraintDecorator, "MConstraintDecorator", ZAVREK_NO_FIELDS)

} // namespace NReflection
