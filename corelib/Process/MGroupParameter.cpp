#include "Process/MGroupParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MGroupParameter, "MParameter", MGroupParameter_FIELDS)

} // namespace NProcess
