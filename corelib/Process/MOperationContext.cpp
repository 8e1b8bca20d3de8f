/*
 * Registers the run context's five listed fields with reflection; its working state stays outside
 * them.
 */
#include "Process/MOperationContext.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationContext, "MContext", MOperationContext_FIELDS)

} // namespace NProcess
