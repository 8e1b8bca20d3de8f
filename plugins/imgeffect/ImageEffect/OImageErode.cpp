#include "ImageEffect/OImageErode.h"

namespace NImage {

#define OImageErode_PARAMETERS(P) P(Size, real(1.0, 0.0, 100.0, 0.01), undecorated())

ZAVREK_DEFINE_EFFECT(OImageErode, "MImageFilter", OImageErode_FIELDS, OImageErode_PARAMETERS)

} // namespace NImage
