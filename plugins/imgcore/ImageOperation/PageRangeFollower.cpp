#include "ImageOperation/PageRangeFollower.h"

#include "ImageModel/PageRangeChoice.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentComposition.h"

#include <algorithm>
#include <cmath>

namespace NImage {

namespace {

// A page number of the range; what is no number counts as no page.
int pageNumber(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::trunc(std::clamp(value, -1.0, 2.0e9))) : 0;
}

} // namespace

void PageRangeFollower::update(const Binding& binding)
{
    if (!binding.composition || !binding.range || m_updating)
        return;
    // A project read from a file sets the command's target without the command's initialize, so the
    // update registers the command with the composition.
    if (m_observed.lock() != binding.composition) {
        binding.composition->addObserver(binding.command.shared_from_this());
        m_observed = binding.composition;
    }
    m_updating = true;
    const FrameShared frame =
        binding.choice && binding.choice->getCurrentIndex() == PageRangeCurrent && binding.currentFrame
            ? binding.currentFrame()
            : nullptr;
    updatePageRange(*binding.range, binding.choice.get(), binding.composition->computeCompositionFrameCount(),
                    frame.get());
    m_updating = false;
}

bool PageRangeFollower::follow(const Binding& binding, const ObjectShared& source, const ObjectShared& item)
{
    const auto change = classifyCompositionChange(source, item, binding.composition);
    if (change == CompositionChange::FramesOfTarget)
        update(binding);
    return change != CompositionChange::NotFromComposition;
}

PageSpan PageRangeFollower::requestedPages(const NProcess::MRangeParameter* range)
{
    const NCore::Point2D value = range ? range->getValue() : NCore::Point2D{};
    return {pageNumber(value.x), pageNumber(value.y)};
}

PageSpan PageRangeFollower::pagesWithin(const PageSpan& requested, int frameCount)
{
    return {requested.first, std::min(requested.last, frameCount)};
}

} // namespace NImage
