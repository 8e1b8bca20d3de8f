#pragma once

#include "Model/MDocumentFrame.h"
#include "Model/MFrameStageCache.h"
#include "Process/MCompositionOperation.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MObjectVector.h"

namespace NProcess {

class MOperationTask;

using NReflection::MBoolean;
using NReflection::MTypeVector;

#define OComposeCompositionFrame_FIELDS(F, C)                                                                \
    F(C, SCALAR, ComposeOnly, MBoolean)                                                                      \
    F(C, SCALAR, InverseOrder, MBoolean)                                                                     \
    F(C, OBJECT, OperationTypes, MTypeVector)

// Composes a whole composition frame: for every document frame type of the composition, the frame's
// document frames of that type one after the other onto one output, and one result per type in an
// object vector. The first frame visited is the base the others are composed onto: with InverseOrder off
// the visit goes from the last document frame to the first, with it on from the first to the last.
//
// In pass 1 the result of pass 0 is the input, so each type continues on its own pass-0 result instead
// of fetching the frames' data again.
class OComposeCompositionFrame : public MCompositionOperation
{
    ZAVREK_CLASS(OComposeCompositionFrame, MCompositionOperation, OComposeCompositionFrame_FIELDS,
                 NModel::MFrameStageCache::Staging Staging;)

public:
    using CompositionFrameShared = std::shared_ptr<NModel::MCompositionFrame>;
    using OperationTaskShared = std::shared_ptr<MOperationTask>;

    // A task of its own that composes the frame when run; the caller sets its passes and frame scale.
    // With staging, the frame of the staging's records keeps its pictures in the staging's cache.
    static OperationTaskShared createTask(const CompositionFrameShared& frame, bool inverseOrder,
                                          const std::shared_ptr<MTypeVector>& operationTypes,
                                          const NModel::MFrameStageCache::Staging& staging = {});

    // Set before the run; read by the run only.
    void setStaging(const NModel::MFrameStageCache::Staging& staging)
    {
        getPrivateOComposeCompositionFrame()->Staging = staging;
    }

    // Initializes as every runnable does and answers true whatever the operations answered.
    bool initialize(const TaskShared& task) override;
    using MOperation::initialize;

    // One composed object per document frame type, in the order of the composition's types; an entry
    // is empty where nothing was composed.
    std::shared_ptr<NReflection::MObjectVector> compose(const CompositionFrameShared& frame,
                                                        bool inverseOrder, const TaskShared& task);
    // The result of the last document frame composed, or empty.
    MObject::Shared composeFramesOfType(const CompositionFrameShared& frame,
                                        const std::shared_ptr<NReflection::MType>& type, bool frontToBack,
                                        const TaskShared& task);
    MObject::Shared composeFrames(const std::shared_ptr<NModel::MDocumentFrameVector>& frames,
                                  const std::shared_ptr<NReflection::MType>& type, bool frontToBack,
                                  const TaskShared& task);

    // Passes 0 and 1.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<MOperationTask>& task) override;

protected:
    // Composes the frame the context names, on the previous pass's result; false when it names none.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
