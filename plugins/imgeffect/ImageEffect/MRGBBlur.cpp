/*
 * Reads one amount each for red, green and blue and passes them in that order to the shared blur,
 * set to RGB.
 */
#include "ImageEffect/MRGBBlur.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(MRGBBlur, "MChannelBlur", MRGBBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "RGB");)

bool MRGBBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    const Params p = readParameters(task);
    (void)blurInColourSpace(image, ColourSpace::RGB, {p.Red, p.Green, p.Blue}, task);
    return true;
}

} // namespace NImage
