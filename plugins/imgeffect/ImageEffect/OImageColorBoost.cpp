#include "ImageEffect/OImageColorBoost.h"

namespace NImage {

#define OImageColorBoost_PARAMETERS(P) P(Amount, real(0.5, 0.0, 1.0, 0.01), label("Amount"))

ZAVREK_DEFINE_EFFECT(OImageColorBoost, "MImageFilter", OImageColorBoost_FIELDS, OImageColorBoost_PARAMETERS,
                     EffectDefinition::effect(type, "Color Boost", "Color Boost");)

} // namespace NImage
