#include "Process/MLongParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(MLongParameter, "MParameter", MLongParameter_FIELDS)

} // namespace NProcess
