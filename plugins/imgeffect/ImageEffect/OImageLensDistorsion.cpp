#include "ImageEffect/OImageLensDistorsion.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/LensRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageLensDistorsion, "MImageFilter", OImageLensDistorsion_PARAMETERS,
                     EffectDefinition::effect(type, "Lens", "Lens");)

bool OImageLensDistorsion::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const auto distortion = static_cast<float>(p.Distorsion);
        const auto zoom = static_cast<float>(p.Zoom);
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
