#include "ImageEffect/OImageWhiteBalance.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

namespace NImage {

#define OImageWhiteBalance_PARAMETERS(P) P(Color, colour(255, 255, 255, 255), label("Color"))

ZAVREK_DEFINE_EFFECT(OImageWhiteBalance, "MImageFilter", OImageWhiteBalance_FIELDS,
                     OImageWhiteBalance_PARAMETERS,
                     EffectDefinition::effect(type, "White Balance", "White Balance");)

bool OImageWhiteBalance::doExecute(const TaskShared& task)
{
    return runEffect(task, "White Balance", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto colour = valueOf(getColor(), task, NCore::RGBColor{255, 255, 255, 255});
        (void)onColourChannels(pixels, [&](ToolkitImage& rgb) {
            whiteBalance(rgb, colour.red, colour.green, colour.blue);
            return true;
        });
        return !isInterrupted(task);
    });
}

} // namespace NImage
