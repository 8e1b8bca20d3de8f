#include "ImageEffect/OImageSolarize.h"

namespace NImage {

#define OImageSolarize_PARAMETERS(P) P(Threshold, real(0.5, 0.0, 1.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageSolarize, "MImageFilter", OImageSolarize_FIELDS, OImageSolarize_PARAMETERS)

} // namespace NImage
