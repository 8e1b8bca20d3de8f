#include "ImageEffect/OImageInvert.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageInvert, "MImageFilter", ZAVREK_NO_FIELDS, ZAVREK_NO_PARAMETERS,
                     EffectDefinition::effect(type, "Negative", "Negative");)

} // namespace NImage
