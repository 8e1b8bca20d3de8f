#include "ImageEffect/OColorTemperature.h"

namespace NImage {

#define OColorTemperature_PARAMETERS(P)                                                                      \
    P(Temperature, integer(6700, 1500, 15000, 100), label("Temperature (K)"))

ZAVREK_DEFINE_EFFECT(OColorTemperature, "MImageFilter", OColorTemperature_FIELDS,
                     OColorTemperature_PARAMETERS,
                     EffectDefinition::effect(type, "Color Temperature", "Color Temperature");)

} // namespace NImage
