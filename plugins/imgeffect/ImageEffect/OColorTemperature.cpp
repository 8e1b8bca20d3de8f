#include "ImageEffect/OColorTemperature.h"

namespace NImage {

#define OColorTemperature_PARAMETERS(P) P(Temperature, integer(6700, 1500, 15000, 100), undecorated())

ZAVREK_DEFINE_EFFECT(OColorTemperature, "MImageFilter", OColorTemperature_FIELDS,
                     OColorTemperature_PARAMETERS)

} // namespace NImage
