#include "ImageEffect/OImageRadialColorGradient.h"

namespace NImage {

#define OImageRadialColorGradient_PARAMETERS(P)                                                              \
    P(Position, made(&OImageRadialColorGradient::createPosition), label("Position"))                         \
    P(InnerRadius, real(0.0, 0.0, 2.0, 0.001), label("Inner Radius"))                                        \
    P(OuterRadius, real(1.0, 0.0, 2.0, 0.001), label("Outer Radius"))                                        \
    P(Blending, blendModes(0), label("Blending"))                                                            \
    P(Opacity, real(1.0, 0.0, 1.0, 0.01), label("Opacity"))                                                  \
    P(PreserveAspect, toggle(false, ""), label("Preserve Aspect Ratio"))                                     \
    P(FirstColor, colour(255, 255, 255, 255), label("Inner Color"))                                          \
    P(SecondColor, colour(0, 0, 0, 255), label("Outer Color"))

ZAVREK_DEFINE_EFFECT(OImageRadialColorGradient, "MImageFilter", OImageRadialColorGradient_FIELDS,
                     OImageRadialColorGradient_PARAMETERS,
                     EffectDefinition::effect(type, "Radial Gradient", "Radial Gradient");)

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
