#include "ImageEffect/OImageAutoLevels.h"

namespace NImage {

#define OImageAutoLevels_PARAMETERS(P) P(MidRange, real(0.5, 0.0, 1.0, 0.01), label("MidRange"))

ZAVREK_DEFINE_EFFECT(OImageAutoLevels, "MImageFilter", OImageAutoLevels_FIELDS, OImageAutoLevels_PARAMETERS,
                     EffectDefinition::effect(type, "Auto Levels", "Auto Levels");)

} // namespace NImage
