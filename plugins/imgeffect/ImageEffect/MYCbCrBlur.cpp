/*
 * Takes the three amounts from the task and blurs in YCbCr; they are passed in channel order, so
 * blue chromiance comes before red.
 */
#include "ImageEffect/MYCbCrBlur.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(MYCbCrBlur, "MChannelBlur", MYCbCrBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "YCbCr");)

bool MYCbCrBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    const Params p = readParameters(task);
    (void)blurInColourSpace(image, ColourSpace::YCbCr, {p.Luminance, p.BlueChromiance, p.RedChromiance},
                            task);
    return true;
}

} // namespace NImage
