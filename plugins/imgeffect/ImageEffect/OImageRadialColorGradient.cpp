#include "ImageEffect/OImageRadialColorGradient.h"

namespace NImage {

#define OImageRadialColorGradient_PARAMETERS(P)                                                              \
    P(Opacity, real(1.0, 0.0, 1.0, 0.01), undecorated())                                                     \
    P(Position, made(&OImageRadialColorGradient::createPosition), undecorated())                             \
    P(InnerRadius, real(0.0, 0.0, 2.0, 0.001), undecorated())                                                \
    P(OuterRadius, real(1.0, 0.0, 2.0, 0.001), undecorated())                                                \
    P(Blending, blendModes(0), undecorated())                                                                \
    P(PreserveAspect, toggle(false, ""), undecorated())                                                      \
    P(FirstColor, colour(255, 255, 255, 255), undecorated())                                                 \
    P(SecondColor, colour(0, 0, 0, 255), undecorated())

ZAVREK_DEFINE_EFFECT(OImageRadialColorGradient, "MImageFilter", OImageRadialColorGradient_FIELDS,
                     OImageRadialColorGradient_PARAMETERS)

std::shared_ptr<MPositionParameter> OImageRadialColorGradient::createPosition(const std::string& name)
{
    auto position = MPositionParameter::Create(name, NCore::Point2D{50, 50});
    position->setUseRatioValue(false);
    position->setAbsoluteIncrementValue(1);
    position->setIsPercentileValue(true);
    position->setPercentileIncrementValue(0.1);
    return position;
}

} // namespace NImage
