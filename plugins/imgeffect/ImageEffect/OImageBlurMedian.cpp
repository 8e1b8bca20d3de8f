#include "ImageEffect/OImageBlurMedian.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageBlurMedian, "MImageFilter", OImageBlurMedian_PARAMETERS,
                     EffectDefinition::effect(type, "Median Blur", "Blur using a median filter");)

bool OImageBlurMedian::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        auto view = pixels.get_shared_channels(0, std::min(3, pixels.spectrum() - 1));
        if (isInterrupted(task))
            return false;
        const auto size = p.FilterSize;
        float smallest = 0.0f;
        const float largest = view.max_min(smallest);
        const auto window = static_cast<unsigned>(std::max(0.0f, static_cast<float>(size)));
        if (!medianFilter(view, window, [&task] { return isInterrupted(task); }))
            return false;
        // The filtered picture keeps the range of values it had.
        view.normalize(smallest, largest);
        return true;
    });
}

} // namespace NImage
