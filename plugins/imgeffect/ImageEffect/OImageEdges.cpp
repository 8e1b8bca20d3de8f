#include "ImageEffect/OImageEdges.h"

namespace NImage {

#define OImageEdges_PARAMETERS(P) P(Invert, toggle(true, ""), label("Invert"))

ZAVREK_DEFINE_EFFECT(OImageEdges, "MImageFilter", OImageEdges_FIELDS, OImageEdges_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Edges", "Edges");)

} // namespace NImage
