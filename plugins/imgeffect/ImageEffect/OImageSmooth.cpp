#include "ImageEffect/OImageSmooth.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <string>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSmooth, "MImageFilter", OImageSmooth_PARAMETERS,
                     EffectDefinition::effect(type, "Smoothing", "Smoothing");)

bool OImageSmooth::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        const auto radius = static_cast<float>(p.Radius);
        const double amount = p.Amount;
        const std::string kind = p.SmoothingType.item;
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
