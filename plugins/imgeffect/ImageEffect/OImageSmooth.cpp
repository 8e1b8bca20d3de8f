#include "ImageEffect/OImageSmooth.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <string>

namespace NImage {

#define OImageSmooth_PARAMETERS(P)                                                                           \
    P(Radius, real(5.0, 0.0, 50.0, 0.1), label("Radius"))                                                    \
    P(Amount, real(6.0, 0.0, 100.0, 0.1), label("Amount", "Amount of smoothing"))                            \
    P(SmoothingType, choiceList(0, {"Guided", "Bilateral"}), label("Smoothing", "Smoothing Type"))

ZAVREK_DEFINE_EFFECT(OImageSmooth, "MImageFilter", OImageSmooth_FIELDS, OImageSmooth_PARAMETERS,
                     EffectDefinition::effect(type, "Smoothing", "Smoothing");)

bool OImageSmooth::doExecute(const TaskShared& task)
{
    return runEffect(task, "Smoothing", [&](NMedia::MImage&, ToolkitImage& pixels) {
        const auto radius = static_cast<float>(valueOf(getRadius(), task));
        const double amount = valueOf(getAmount(), task);
        const std::string kind = valueOf(getSmoothingType(), task);
        if (kind == "Guided") {
            const ToolkitImage guide(pixels, false);
            pixels.blur_guided(guide, radius, static_cast<float>(amount * 100.0));
            return true;
        }
        float spatial = radius;
        if (spatial < 0.0f)
            spatial = float(std::max({pixels.width(), pixels.height(), pixels.depth()})) * -spatial / 100.0f;
        const ToolkitImage guide(pixels, false);
        pixels.blur_bilateral(guide, spatial, spatial, spatial, static_cast<float>(amount * 5.0), 0.0f, 0.0f,
                              0.0f, 0.0f);
        return true;
    });
}

} // namespace NImage
