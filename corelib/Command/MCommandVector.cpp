/*
 * Defines the reflected classes of the two command containers, which add no fields.
 */
#include "Command/MCommandVector.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NCommand {

using namespace NReflection;

ZAVREK_DEFINE_CONTAINER_CLASS(MCommandVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MCommandCollection)

} // namespace NCommand
