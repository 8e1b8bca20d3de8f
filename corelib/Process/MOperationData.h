#pragma once

#include "Reflection/MCompound.h"

namespace NProcess {

class MOperationContext;

#define MOperationData_FIELDS(F, C) F(C, WEAK, OperationContext, MOperationContext)

// Per-context values of an operation's parameters for one run. The typed parameters read and write
// through it when the context of a run carries one; the accessors per parameter kind come with those kinds.
class MOperationData : public NReflection::MCompound
{
    ZAVREK_CLASS(MOperationData, NReflection::MCompound, MOperationData_FIELDS)
};

} // namespace NProcess
