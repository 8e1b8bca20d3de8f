/*
 * Supplies the container class definitions for the vectors of integer, index, UUID and 2D point
 * objects.
 */
#include "Reflection/MScalarVector.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NReflection {

ZAVREK_DEFINE_CONTAINER_CLASS(MIntegerVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MIndexVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MUUIDVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MPoint2DVector)

} // namespace NReflection
