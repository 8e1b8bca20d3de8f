#include "ImageEffect/OImageGrain.h"

#include "ImageEffect/ParameterReactions.h"

namespace NImage {

#define OImageGrain_PARAMETERS(P)                                                                            \
    P(Amount, integer(10, 0, 100, 1), label("Amount", "The amount of grain"))                                \
    P(GrainSize, integer(1, 0, 20, 1), label("Grain Size"))                                                  \
    P(Smoothness, integer(0, 0, 20, 1), label("Smoothness"))                                                 \
    P(Monochrome, toggle(true, ""), label("Monochrome"))                                                     \
    P(Randomize, toggle(false, "Randomize"), undecorated())                                                  \
    P(Seed, integer(0, 0, 2147483647, 1), label("Seed").hidden())

ZAVREK_DEFINE_EFFECT(OImageGrain, "MImageFilter", OImageGrain_FIELDS, OImageGrain_PARAMETERS,
                     EffectDefinition::effect(type, "Grain", "Grain");)

bool OImageGrain::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

} // namespace NImage
