#pragma once

#include "Process/MOperation.h"

namespace NModel {
class MCompositionFrame;
}

namespace NReflection {
class MObjectVector;
}

namespace NProcess {

using NReflection::MType;

// The base of the operations that work on a whole composition frame rather than on one document frame:
// composing the frame, and the steps that work on the composed result. They reach the frame through the
// task's operation context and the results through the task's output, an object vector.
class MCompositionOperation : public MOperation
{
    ZAVREK_CLASS(MCompositionOperation, MOperation, ZAVREK_NO_FIELDS)

public:
    // Empty when the task has no operation context or the context names no composition frame.
    static std::shared_ptr<NModel::MCompositionFrame> getCompositionFrame(const TaskShared& task);
    // Sets the frame in the task's operation context, which the task's sub-tasks share; nothing happens
    // without an operation context.
    static void setCompositionFrame(const TaskShared& task,
                                    const std::shared_ptr<NModel::MCompositionFrame>& frame);
    // The task's output vector itself without a type; with one, a new vector of the items of the type.
    // Empty when the output is no object vector.
    static std::shared_ptr<NReflection::MObjectVector>
    getOutputObjects(const TaskShared& task, const std::shared_ptr<NReflection::MType>& type);
    // The first output item of the type, or the first item without one.
    static MObject::Shared getFirstOutputObject(const TaskShared& task,
                                                const std::shared_ptr<NReflection::MType>& type);
};

// The base of transform operations, which a model item keeps in its transform stack and which run before
// its other operations.
class MTransformOperation : public MOperation
{
    ZAVREK_CLASS(MTransformOperation, MOperation, ZAVREK_NO_FIELDS)

public:
    bool isTransform() override { return true; }
};

} // namespace NProcess
