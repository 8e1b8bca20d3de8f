#pragma once

#include "Process/MTask.h"
#include "Reflection/MInteger.h"
#include "Reflection/MObjectVector.h"

namespace NProcess {

class MOperationContext;

using NReflection::MInteger;
using NReflection::MTypeVector;

#define MOperationTask_FIELDS(F, C)                                                                          \
    F(C, SCALAR, FromPass, MInteger)                                                                         \
    F(C, SCALAR, ToPass, MInteger)                                                                           \
    F(C, OBJECT, OperationTypes, MTypeVector)

// The task that runs operations: its context is an operation context, and it runs its runnable once per
// pass, from FromPass to ToPass, writing the pass into the context first. A filtered run of a sequence
// tells it, with setOperationTypes, the types it runs, for operations that run sub-operations of their
// own.
class MOperationTask : public MTask
{
    ZAVREK_CLASS(MOperationTask, MTask, MOperationTask_FIELDS, bool LastResult = true;
                 bool OutOfPlace = false;)

public:
    static Shared Create(const RunnableShared& runnable);
    static Shared Create(const RunnableShared& runnable, const ControllerShared& controller,
                         const std::shared_ptr<MOperationContext>& context,
                         const std::shared_ptr<MProcess>& process, const std::string& taskId);

    // The context taken as an operation context; empty when there is none or it is of another class.
    std::shared_ptr<MOperationContext> getOperationContext() const;

    void setFromToPass(int32_t fromPass, int32_t toPass);

    // The passes from FromPass to ToPass.
    bool execute() override;
    bool execute(uint64_t pass);
    // Every pass from the first to the last runs, also after one failed; true only when all succeeded
    // (and when none ran). Without a runnable or a context nothing runs and the messages stay as they
    // were.
    bool execute(uint64_t fromPass, uint64_t toPass);

    // What the last run answered; true before any run. The process that handed the task out reads it
    // when the task has completed, on the thread that ran it.
    bool getLastResult() const { return getPrivateMOperationTask()->LastResult; }

    // Whether the operation that runs next is to write its result into the output, reading the input
    // (MOperation::writesOutOfPlace); set by the run for the one operation that answered true.
    bool isOutOfPlace() const { return getPrivateMOperationTask()->OutOfPlace; }
    void setOutOfPlace(bool value) { getPrivateMOperationTask()->OutOfPlace = value; }
    // Whether the task is an operation task that is out of place.
    static bool isOutOfPlace(const std::shared_ptr<MTask>& task);
};

using MOperationTaskVectorBase = NReflection::MVector<MOperationTask>;

class MOperationTaskVector : public MOperationTaskVectorBase
{
    ZAVREK_CLASS(MOperationTaskVector, MOperationTaskVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
