#include "ImageEffect/OImageGrain.h"

#include "ImageEffect/ParameterReactions.h"

namespace NImage {

#define OImageGrain_PARAMETERS(P)                                                                            \
    P(Amount, integer(10, 0, 100, 1), undecorated())                                                         \
    P(GrainSize, integer(1, 0, 20, 1), undecorated())                                                        \
    P(Smoothness, integer(0, 0, 20, 1), undecorated())                                                       \
    P(Monochrome, toggle(true, ""), undecorated())                                                           \
    P(Randomize, toggle(false, "Randomize"), undecorated())                                                  \
    P(Seed, integer(0, 0, 2147483647, 1), undecorated())

ZAVREK_DEFINE_EFFECT(OImageGrain, "MImageFilter", OImageGrain_FIELDS, OImageGrain_PARAMETERS)

bool OImageGrain::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

} // namespace NImage
