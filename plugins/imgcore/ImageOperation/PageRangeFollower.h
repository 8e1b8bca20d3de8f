#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "Process/MRangeParameter.h"
#include "Process/MStringChoiceParameter.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace NModel {
class MCompositionFrame;
class MDocumentComposition;
} // namespace NModel

namespace NImage {

// The 1-based numbers of the first and the last frame of a composition that a command works on.
struct PageSpan
{
    int first = 0;
    int last = 0;

    // A span before the first frame or ending before it starts holds no frame.
    bool isEmpty() const { return first < 1 || last < first; }
};

// Keeps the page range of a composition command (the export of frames, the print commands) in step with
// its composition: the command observes the composition from the first update on, so a frame that comes
// or goes moves the range's boundaries, and "All" and "Current" their value, while the user's own range
// keeps its ends. The command stores the range, so a saved project reads back with the range its frames
// give. GUI thread only, as the commands are.
class ZAVREK_IMAGE_OPERATION_EXPORT PageRangeFollower
{
public:
    using ObjectShared = std::shared_ptr<NReflection::MObject>;
    using CompositionShared = std::shared_ptr<NModel::MDocumentComposition>;
    using FrameShared = std::shared_ptr<NModel::MCompositionFrame>;

    // What one command's range follows, as the command sees it at the time of the call. The current frame
    // is looked up only when the choice is "Current".
    struct Binding
    {
        NReflection::MObject& command;
        CompositionShared composition;
        std::shared_ptr<NProcess::MRangeParameter> range;
        std::shared_ptr<NProcess::MStringChoiceParameter> choice;
        std::function<FrameShared()> currentFrame;
    };

    // Brings the range up to date with the composition and the choice; nothing without a composition or
    // a range. The first update for a composition makes the command one of its observers.
    void update(const Binding& binding);
    // Whether a change told to the command comes from a composition, and so is handled: the composition
    // tells its own owners. A change of the frames of the command's own composition updates the range.
    bool follow(const Binding& binding, const ObjectShared& source, const ObjectShared& item);

    // The frame numbers the range asks for, its ends cut to whole numbers; an end that is no number asks
    // for no frame (0).
    static PageSpan requestedPages(const NProcess::MRangeParameter* range);
    // The requested frames that a composition of that many frames holds: the last one held to the count.
    static PageSpan pagesWithin(const PageSpan& requested, int frameCount);

private:
    std::weak_ptr<NReflection::MObject> m_observed;
    // Setting the range is itself a change of the composition's tree, which comes back to the command.
    bool m_updating = false;
};

} // namespace NImage
