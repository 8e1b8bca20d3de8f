#include "ImageEffect/OImageLensDistorsion.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/LensRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageLensDistorsion, "MImageFilter", OImageLensDistorsion_PARAMETERS,
                     EffectDefinition::effect(type, "Lens", "Lens");)

bool OImageLensDistorsion::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto distortion = static_cast<float>(p.Distorsion);
        const auto zoom = static_cast<float>(p.Zoom);
        const double width = frame.width();
        const double height = frame.height();
        const auto position = toLayerPosition(*this, task, NCore::Point2D{50.0, 50.0});
        const NCore::Point2D centre{position.x / 100.0 * width, position.y / 100.0 * height};
        return applyLensDistortion(frame, centre, NCore::Point2D{width, height}, 0.0f, double(distortion),
                                   double(zoom));
    });
}

} // namespace NImage
