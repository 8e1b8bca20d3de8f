#include "ImageEffect/OImageWhiteBalance.h"

namespace NImage {

#define OImageWhiteBalance_PARAMETERS(P) P(Color, colour(255, 255, 255, 255), label("Color"))

ZAVREK_DEFINE_EFFECT(OImageWhiteBalance, "MImageFilter", OImageWhiteBalance_FIELDS,
                     OImageWhiteBalance_PARAMETERS,
                     EffectDefinition::effect(type, "White Balance", "White Balance");)

} // namespace NImage
