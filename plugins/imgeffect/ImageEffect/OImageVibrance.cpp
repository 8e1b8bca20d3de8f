#include "ImageEffect/OImageVibrance.h"

namespace NImage {

#define OImageVibrance_PARAMETERS(P) P(Amount, real(0.0, -1.0, 1.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageVibrance, "MImageFilter", OImageVibrance_FIELDS, OImageVibrance_PARAMETERS)

} // namespace NImage
