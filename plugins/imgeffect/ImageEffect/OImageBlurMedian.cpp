#include "ImageEffect/OImageBlurMedian.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>

namespace NImage {

#define OImageBlurMedian_PARAMETERS(P)                                                                       \
    P(FilterSize, integer(4, 0, 50, 1), label("Size", "Size of the median filter"))

ZAVREK_DEFINE_EFFECT(OImageBlurMedian, "MImageFilter", OImageBlurMedian_FIELDS, OImageBlurMedian_PARAMETERS,
                     EffectDefinition::effect(type, "Median Blur", "Blur using a median filter");)

bool OImageBlurMedian::doExecute(const TaskShared& task)
{
    return runEffect(task, "Median Blur", [&](NMedia::MImage&, ToolkitImage& pixels) {
        auto view = pixels.get_shared_channels(0, std::min(3, pixels.spectrum() - 1));
        if (isInterrupted(task))
            return false;
        const auto size = valueOf(getFilterSize(), task);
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
