#include "Process/MOperationData.h"

#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationData, "MCompound", MOperationData_FIELDS,
                    type->getFieldDef("OperationContext")->setIsReferenceValue(true);)

} // namespace NProcess
