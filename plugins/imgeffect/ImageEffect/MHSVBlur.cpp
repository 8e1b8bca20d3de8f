/*
 * Reads the three amounts from the task and leaves the blurring in HSV to the base class.
 */
#include "ImageEffect/MHSVBlur.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(MHSVBlur, "MChannelBlur", MHSVBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "HSV");)

bool MHSVBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    const Params p = readParameters(task);
    (void)blurInColourSpace(image, ColourSpace::HSV, {p.Hue, p.Saturation, p.Value}, task);
    // True says that the class has a colour space, even if the blur was interrupted or the image
    // had too few channels.
    return true;
}

} // namespace NImage
