#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "ImageOperation/MImageOperation.h"
#include "Process/MBooleanParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;

// Every filter owns the switch; a subclass that shows or saves it declares the field in its own type
// with these accessors.
#define MImageFilter_MEMBERS(F, C) F(C, OBJECT, ApplyToObjectLayer, MBooleanParameter)

// The base of the operations that work on the whole image of their task in place. A filter takes part in
// pass 0 always, and in later passes only inside the sub-operations of an image object; its switch
// "ApplyToObjectLayer" is enabled exactly while it stands in another operation's sub-operations. What the
// switch changes is the subclasses' business.
class ZAVREK_IMAGE_OPERATION_EXPORT MImageFilter : public MImageOperation
{
    ZAVREK_CLASS(MImageFilter, MImageOperation, ZAVREK_NO_FIELDS,
                 MImageFilter_MEMBERS(ZAVREK_PRIVATE_MEMBER, MImageFilter))

public:
    MImageFilter_MEMBERS(ZAVREK_FIELD_DECL, MImageFilter)

        bool initialize() override;
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;
    // The part about the output that regionMargin names; the whole picture for a negative margin, and for
    // a filter that reads figures over the whole picture (readsWholeFigures) that the run does not give it.
    bool inputRegion(const TaskShared& task, const NCore::PixelRect& output, const NCore::PixelRect& frame,
                     NCore::PixelRect& input) override;
    // How far beyond a pixel of its result the filter reads, in frame pixels at the task's scale, for a
    // run of a part of the frame (`frame` is the whole frame, at that scale): 0 for a filter of each pixel
    // alone, more for one that reads its neighbours; negative (the base's answer) for one that needs the
    // whole picture. A filter answers 0 or more only when what it makes of a part holding that margin is,
    // within the part, what it makes of the whole frame there, given the figures it reads over the whole
    // picture where it reads any.
    virtual int regionMargin(const TaskShared& task, const NCore::PixelRect& frame);

protected:
    // The default of the switch unless a copy made from the source takes it, after the base's initialize.
    bool initializeFrom(const MImageFilter* source);
    // Follows the filter's place: the switch is enabled while the filter has a parent operation.
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
