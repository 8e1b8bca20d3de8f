/*
 * Defines the reflected container classes for lists of parameters and lists of parameter groups.
 */
#include "Process/MParameterVector.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CONTAINER_CLASS(MParameterVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MGroupParameterVector)

} // namespace NProcess
