#include "ImageEffect/OImageDilate.h"

namespace NImage {

#define OImageDilate_PARAMETERS(P) P(Size, real(1.0, 0.0, 100.0, 0.01), label("Size"))

ZAVREK_DEFINE_EFFECT(OImageDilate, "MImageFilter", OImageDilate_FIELDS, OImageDilate_PARAMETERS,
                     EffectDefinition::effect(type, "Dilate", "Dilate");)

} // namespace NImage
