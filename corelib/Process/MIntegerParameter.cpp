#include "Process/MIntegerParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(MIntegerParameter, "MParameter", MIntegerParameter_FIELDS)

} // namespace NProcess
