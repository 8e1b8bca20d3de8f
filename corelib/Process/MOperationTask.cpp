#include "Process/MOperationTask.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationTask, "MTask", MOperationTask_FIELDS)

} // namespace NProcess
