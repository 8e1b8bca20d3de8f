#include "ImageEffect/OImageWater.h"

#include "ImageEffect/ParameterReactions.h"

namespace NImage {

#define OImageWater_PARAMETERS(P)                                                                            \
    P(Amplitude, real(50.0, 0.0, 100.0, 0.01), undecorated())                                                \
    P(Smoothness, real(1.0, 0.0, 5.0, 0.01), undecorated())                                                  \
    P(Randomize, toggle(false, "Randomize"), undecorated())                                                  \
    P(Seed, integer(0, 0, 2147483647, 1), undecorated())

ZAVREK_DEFINE_EFFECT(OImageWater, "MImageFilter", OImageWater_FIELDS, OImageWater_PARAMETERS)

bool OImageWater::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), false);
}

} // namespace NImage
