#include "Process/MDoubleParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(MDoubleParameter, "MParameter", MDoubleParameter_FIELDS)

} // namespace NProcess
