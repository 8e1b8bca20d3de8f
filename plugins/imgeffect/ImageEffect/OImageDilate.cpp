#include "ImageEffect/OImageDilate.h"

namespace NImage {

#define OImageDilate_PARAMETERS(P) P(Size, real(1.0, 0.0, 100.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageDilate, "MImageFilter", OImageDilate_FIELDS, OImageDilate_PARAMETERS)

} // namespace NImage
