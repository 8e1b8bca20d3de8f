/*
 * Defines the reflected classes of the vectors of objects, weak references, types and strings, all
 * as containers.
 */
#include "Reflection/MObjectVector.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MObjectVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MWeakObjectVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MTypeVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MStringVector)

} // namespace NReflection
