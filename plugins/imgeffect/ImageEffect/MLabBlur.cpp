/*
 * Reads the task's three blur amounts and hands them to the shared channel blur in Lab order,
 * lightness first.
 */
#include "ImageEffect/MLabBlur.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(MLabBlur, "MChannelBlur", MLabBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "Lab");)

bool MLabBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    const Params p = readParameters(task);
    (void)blurInColourSpace(image, ColourSpace::Lab, {p.Lightness, p.a, p.b}, task);
    return true;
}

} // namespace NImage
