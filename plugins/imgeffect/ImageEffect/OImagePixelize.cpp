#include "ImageEffect/OImagePixelize.h"

namespace NImage {

#define OImagePixelize_PARAMETERS(P)                                                                         \
    P(PixelSize, real(1.0, 0.0, 50.0, 0.01), label("Pixel Size (%)"))                                        \
    P(Square, toggle(true, ""), label("Square Pixel"))

ZAVREK_DEFINE_EFFECT(OImagePixelize, "MImageFilter", OImagePixelize_FIELDS, OImagePixelize_PARAMETERS,
                     EffectDefinition::effect(type, "Pixelize", "Pixelize");)

} // namespace NImage
