#include "Reflection/MObjectCollection.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MIntegerObjectCollection)
ZAVREK_DEFINE_CONTAINER_CLASS(MIndexObjectCollection)
ZAVREK_DEFINE_CONTAINER_CLASS(MUUIDObjectCollection)

} // namespace NReflection
