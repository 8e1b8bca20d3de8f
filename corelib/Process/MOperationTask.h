#pragma once

#include "Process/MTask.h"
#include "Reflection/MObjectVector.h"

namespace NProcess {

using NReflection::MTypeVector;

#define MOperationTask_FIELDS(F, C) F(C, OBJECT, OperationTypes, MTypeVector)

// The task that runs operations over passes; a filtered run of a sequence tells it, with
// setOperationTypes, the types it runs.
class MOperationTask : public MTask
{
    ZAVREK_CLASS(MOperationTask, MTask, MOperationTask_FIELDS)
};

} // namespace NProcess
