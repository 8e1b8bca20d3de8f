#include "ImageEffect/OImageLensDistorsion.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/LensRoutines.h"

namespace NImage {

#define OImageLensDistorsion_PARAMETERS(P)                                                                   \
    P(Distorsion, real(0.0, -2.0, 2.0, 0.01), label("Distorsion"))                                           \
    P(Zoom, real(0.0, -10.0, 10.0, 0.1), label("Zoom"))                                                      \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageLensDistorsion, "MImageFilter", OImageLensDistorsion_FIELDS,
                     OImageLensDistorsion_PARAMETERS, EffectDefinition::effect(type, "Lens", "Lens");)

bool OImageLensDistorsion::doExecute(const TaskShared& task)
{
    return runEffect(task, "Lens", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto distortion = static_cast<float>(valueOf(getDistorsion(), task));
        const auto zoom = static_cast<float>(valueOf(getZoom(), task));
        const double width = pixels.width();
        const double height = pixels.height();
        const auto position = toLayerPosition(*this, task, NCore::Point2D{50.0, 50.0});
        const NCore::Point2D centre{position.x / 100.0 * width, position.y / 100.0 * height};
        if (!applyLensDistortion(task, pixels, centre, NCore::Point2D{width, height}, 0.0f,
                                 double(distortion), double(zoom)))
            return false;
        return !isInterrupted(task);
    });
}

} // namespace NImage
