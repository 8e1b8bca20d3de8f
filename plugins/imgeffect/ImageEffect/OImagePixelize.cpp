#include "ImageEffect/OImagePixelize.h"

namespace NImage {

#define OImagePixelize_PARAMETERS(P)                                                                         \
    P(PixelSize, real(1.0, 0.0, 50.0, 0.01), undecorated())                                                  \
    P(Square, toggle(true, ""), undecorated())

ZAVREK_DEFINE_EFFECT(OImagePixelize, "MImageFilter", OImagePixelize_FIELDS, OImagePixelize_PARAMETERS)

} // namespace NImage
