/*
 * Defines the reflected class of the object set as a container.
 */
#include "Reflection/MObjectSet.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MObjectSet)

} // namespace NReflection
