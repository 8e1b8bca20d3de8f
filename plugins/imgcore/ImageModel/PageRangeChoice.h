#pragma once

#include "Model/MCompositionFrame.h"
#include "Model/MDocument.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Process/MRangeParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

// The choices of the frames a composition command works on ("All", "Current", "Range"), in the order of
// their items. The commands of several image plug-ins offer them, so the body is in the header, which
// each plug-in compiles.
enum PageRangeChoice : uint64_t {
    PageRangeAll = 0,
    PageRangeCurrent = 1,
    PageRangeChosen = 2,
};

// Keeps the range (1-based frame numbers) in step with a composition of that many frames and with the
// choice: the boundaries and the default run from 1 to the frame count (0 to 0 without frames); "All" takes
// the whole range and "Current" the number of the current frame (0 without one), both with the range
// disabled; "Range" enables it and keeps the user's value. Values are stored without an operation context.
inline void updatePageRange(NProcess::MRangeParameter& range, const NProcess::MStringChoiceParameter* choice,
                            uint64_t frameCount, const NModel::MCompositionFrame* current)
{
    // A composition without frames has the range (0, 0): (1, 0) would start after its end.
    const double frames = static_cast<double>(frameCount);
    const NCore::Point2D all = frameCount > 0 ? NCore::Point2D{1, frames} : NCore::Point2D{0, 0};
    range.setBoundariesValue(all);
    range.setDefaultValue(all);
    if (!choice)
        return;
    switch (choice->getCurrentIndex()) {
    case PageRangeAll:
        range.setValue(all);
        range.setIsEnabledValue(false);
        break;
    case PageRangeCurrent: {
        const double number = current ? static_cast<double>(current->getGlobalIndexValue() + 1) : 0.0;
        range.setValue(NCore::Point2D{number, number});
        range.setIsEnabledValue(false);
        break;
    }
    case PageRangeChosen:
        range.setIsEnabledValue(true);
        break;
    default:
        break;
    }
}

// Whether a change told to a composition command comes from a composition it observes, and whether it
// changes the frames of the command's own target (documents or assemblies that come or go). A copy of the
// target (the snapshot the workers compose) may keep the original's observers: its changes are none of the
// command's.
enum class CompositionChange { NotFromComposition, FramesOfTarget, Other };

inline CompositionChange
classifyCompositionChange(const std::shared_ptr<NReflection::MObject>& source,
                          const std::shared_ptr<NReflection::MObject>& item,
                          const std::shared_ptr<NModel::MDocumentComposition>& target)
{
    if (!NModel::MDocumentComposition::Cast(source))
        return CompositionChange::NotFromComposition;
    if (target && source == target &&
        (NModel::MDocument::Cast(item) || NModel::MDocumentAssembly::Cast(item)))
        return CompositionChange::FramesOfTarget;
    return CompositionChange::Other;
}

} // namespace NImage
