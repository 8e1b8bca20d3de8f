#include "ImageEffect/OImageEqualize.h"

namespace NImage {

#define OImageEqualize_PARAMETERS(P) P(Levels, integer(256, 1, 256, 1), label("Levels").hidden())

ZAVREK_DEFINE_EFFECT(OImageEqualize, "MImageFilter", OImageEqualize_FIELDS, OImageEqualize_PARAMETERS,
                     EffectDefinition::effect(type, "Equalize", "Equalize");)

} // namespace NImage
