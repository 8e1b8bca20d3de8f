#include "ImageEffect/OImageDeform.h"

#include "ImageEffect/ParameterReactions.h"

namespace NImage {

#define OImageDeform_PARAMETERS(P)                                                                           \
    P(Amplitude, real(0.1, 0.0, 10.0, 0.01), undecorated())                                                  \
    P(Size, real(0.5, 0.0, 1.0, 0.01), undecorated())                                                        \
    P(Randomize, toggle(false, "Randomize"), undecorated())                                                  \
    P(Seed, integer(0, 0, 2147483647, 1), undecorated())

ZAVREK_DEFINE_EFFECT(OImageDeform, "MImageFilter", OImageDeform_FIELDS, OImageDeform_PARAMETERS)

bool OImageDeform::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

} // namespace NImage
