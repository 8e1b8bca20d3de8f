#include "Process/MFloatParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(MFloatParameter, "MParameter", MFloatParameter_FIELDS)

} // namespace NProcess
