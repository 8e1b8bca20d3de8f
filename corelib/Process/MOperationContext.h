#pragma once

#include "Core/PixelRect.h"
#include "Process/MOperationData.h"
#include "Process/MRunHold.h"
#include "Process/MRunStatistics.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MContext.h"
#include "Reflection/MFloat.h"
#include "Reflection/MIndex.h"

namespace NModel {
class MDocumentFrame;
class MCompositionFrame;
} // namespace NModel

namespace NProcess {

class MOperation;

using NModel::MCompositionFrame;
using NModel::MDocumentFrame;
using NReflection::MFloat;
using NReflection::MIndex;

#define MOperationContext_FIELDS(F, C)                                                                       \
    F(C, OBJECT, Operation, MOperation)                                                                      \
    F(C, OBJECT, DocumentFrame, MDocumentFrame)                                                              \
    F(C, OBJECT, CompositionFrame, MCompositionFrame)                                                        \
    F(C, OBJECT, OperationData, MOperationData)                                                              \
    F(C, SCALAR, Pass, MIndex)

// What one run of operations is about: the operation it was made for, the document frame and the
// composition frame being composed, optional operation data through which parameters are read, the scale
// of the frame, two preview flags, the part of the frame the run is to make (none: the whole frame) and
// what it keeps of the running operation's picture, the figures its operations take of other runs and the
// pass that is running, and what the run holds for the runs of its parts. The scale, the flags, the parts,
// the figures and the hold are working state of the run and are not stored with the type.
//
// A context belongs to the one thread that runs its task and the sub-tasks built around it; it takes no
// part in undo and redo. The type is defined with the frames it names, in the model layer.
class MOperationContext : public NReflection::MContext
{
    ZAVREK_CLASS(MOperationContext, NReflection::MContext, MOperationContext_FIELDS,
                 std::shared_ptr<MFloat> FrameScale;
                 std::shared_ptr<NReflection::MBoolean> IsPreview;
                 std::shared_ptr<NReflection::MBoolean> IsPreviewWidget; NCore::PixelRect Region;
                 bool MarginTaken = false; const MOperation* KeptOf = nullptr; NCore::PixelRect KeptPart;
                 MRunStatistics::Shared Statistics; MRunHold::Shared RunHold;)

public:
    // Any argument may be empty. The data is told of the context, which it refers to weakly.
    static Shared Create(const std::shared_ptr<MOperation>& operation,
                         const std::shared_ptr<MDocumentFrame>& documentFrame,
                         const std::shared_ptr<MCompositionFrame>& compositionFrame,
                         const std::shared_ptr<MOperationData>& operationData);

    bool initialize() override;

    std::shared_ptr<MFloat> getFrameScale() const { return getPrivateMOperationContext()->FrameScale; }
    std::shared_ptr<NReflection::MBoolean> getIsPreview() const
    {
        return getPrivateMOperationContext()->IsPreview;
    }
    std::shared_ptr<NReflection::MBoolean> getIsPreviewWidget() const
    {
        return getPrivateMOperationContext()->IsPreviewWidget;
    }
    bool setFrameScale(const std::shared_ptr<MFloat>& value);
    bool setIsPreview(const std::shared_ptr<NReflection::MBoolean>& value);
    bool setIsPreviewWidget(const std::shared_ptr<NReflection::MBoolean>& value);

    // 1.0 is full size; 0.0 while unset.
    float getFrameScaleValue() const;
    bool getIsPreviewValue() const;
    bool getIsPreviewWidgetValue() const;
    // Each call stores a new value object.
    bool setFrameScaleValue(float value);
    bool setIsPreviewValue(bool value);
    bool setIsPreviewWidgetValue(bool value);

    // The part of the frame the run composes, in frame pixels at the frame scale; an empty one (as it
    // starts) asks for the whole frame. What the run makes is that part of the frame alone, as the
    // whole frame's composition would have it there.
    const NCore::PixelRect& getRegion() const { return getPrivateMOperationContext()->Region; }
    void setRegion(const NCore::PixelRect& region) { getPrivateMOperationContext()->Region = region; }
    // Whether the run's caller takes the picture of a run of a part as its operations leave it, margin and
    // all (its frame place says where it lies), rather than cut to the part: a caller that reads the part
    // out of it (an export shrinking a band's rows) is spared a copy of the whole part. Off as it starts.
    bool takesMargin() const { return getPrivateMOperationContext()->MarginTaken; }
    void setTakesMargin(bool taken) { getPrivateMOperationContext()->MarginTaken = taken; }
    // What a run of a part keeps of the picture an operation of its sequence makes, in frame pixels, told
    // as the operation starts: the next operation reads no more, and the run cuts the picture to it. An
    // operation whose last pass writes every pixel anyway may make that part alone. Empty for any other
    // operation (one run inside it on a picture of its own, say) and as the context starts: all of it.
    NCore::PixelRect getKeptPart(const MOperation& operation) const
    {
        const auto* own = getPrivateMOperationContext();
        return own->KeptOf == &operation ? own->KeptPart : NCore::PixelRect();
    }
    void setKeptPart(const MOperation* operation, const NCore::PixelRect& part)
    {
        getPrivateMOperationContext()->KeptOf = operation;
        getPrivateMOperationContext()->KeptPart = part;
    }
    // The figures the run's operations are given and record (MRunStatistics); none while the run reads
    // every figure of its own pictures and keeps none.
    const MRunStatistics::Shared& getStatistics() const { return getPrivateMOperationContext()->Statistics; }
    void setStatistics(const MRunStatistics::Shared& statistics)
    {
        getPrivateMOperationContext()->Statistics = statistics;
    }
    // What the run was handed by the run it is a part of (MRunHold): none as the context starts. A context
    // made for a step of a run is handed its run's, and a copy of a context keeps it.
    const MRunHold::Shared& getRunHold() const { return getPrivateMOperationContext()->RunHold; }
    void setRunHold(const MRunHold::Shared& hold) { getPrivateMOperationContext()->RunHold = hold; }
};

} // namespace NProcess
