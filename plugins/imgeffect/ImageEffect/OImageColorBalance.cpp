#include "ImageEffect/OImageColorBalance.h"

namespace NImage {

#define OImageColorBalance_PARAMETERS(P)                                                                     \
    P(Color, colour(128, 128, 128, 255), label("Color").widget("WRGBColorParameter"))                        \
    P(PreserveBrightness, toggle(true, ""), label("Preserve Brightness").hidden())

ZAVREK_DEFINE_EFFECT(OImageColorBalance, "MImageFilter", OImageColorBalance_FIELDS,
                     OImageColorBalance_PARAMETERS,
                     EffectDefinition::effect(type, "Color Balance", "Color Balance");)

} // namespace NImage
