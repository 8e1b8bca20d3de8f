#include "ImageEffect/OImageWhiteBalance.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageWhiteBalance, "MImageFilter", OImageWhiteBalance_PARAMETERS,
                     EffectDefinition::effect(type, "White Balance", "White Balance");)

bool OImageWhiteBalance::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const auto colour = p.Color;
        (void)onColourChannels(pixels, [&](ToolkitImage& rgb) {
            whiteBalance(rgb, colour.red, colour.green, colour.blue);
            return true;
        });
        return !isInterrupted(task);
    });
}

} // namespace NImage
