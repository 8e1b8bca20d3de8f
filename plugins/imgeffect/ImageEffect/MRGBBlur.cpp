#include "ImageEffect/MRGBBlur.h"

namespace NImage {

#define MRGBBlur_PARAMETERS(P)                                                                               \
    P(Red, real(0.0, 0.0, 100.0, 0.1), label("Red", "Red Channel"))                                          \
    P(Green, real(0.0, 0.0, 100.0, 0.1), label("Green", "Green Channel"))                                    \
    P(Blue, real(0.0, 0.0, 100.0, 0.1), label("Blue", "Blue Channel"))

ZAVREK_DEFINE_EFFECT(MRGBBlur, "MChannelBlur", MRGBBlur_FIELDS, MRGBBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "RGB");)

bool MRGBBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    const std::shared_ptr<MFloatParameter> amounts[3] = {getRed(), getGreen(), getBlue()};
    (void)blurInColourSpace(image, ColourSpace::RGB, amounts, task);
    return true;
}

} // namespace NImage
