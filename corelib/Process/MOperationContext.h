#pragma once

#include "Process/MOperationData.h"
#include "Reflection/MContext.h"
#include "Reflection/MIndex.h"

namespace NProcess {

using NReflection::MIndex;

#define MOperationContext_FIELDS(F, C)                                                                       \
    F(C, OBJECT, OperationData, MOperationData)                                                              \
    F(C, SCALAR, Pass, MIndex)

// The context an operation task gives its task: the pass being run and the operation data through which
// the parameters are read. The frames the run composes join it with the frame composition.
class MOperationContext : public NReflection::MContext
{
    ZAVREK_CLASS(MOperationContext, NReflection::MContext, MOperationContext_FIELDS)
};

} // namespace NProcess
