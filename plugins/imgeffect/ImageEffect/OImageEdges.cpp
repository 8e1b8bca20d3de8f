#include "ImageEffect/OImageEdges.h"

namespace NImage {

#define OImageEdges_PARAMETERS(P) P(Invert, toggle(true, ""), undecorated())

ZAVREK_DEFINE_EFFECT(OImageEdges, "MImageFilter", OImageEdges_FIELDS, OImageEdges_PARAMETERS)

} // namespace NImage
