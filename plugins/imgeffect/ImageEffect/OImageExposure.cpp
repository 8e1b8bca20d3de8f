#include "ImageEffect/OImageExposure.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"
#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageExposure, "MImageFilter", OImageExposure_PARAMETERS,
                     EffectDefinition::effect(type, "Exposure", "Exposure");)

int OImageExposure::regionMargin(const TaskShared& task, const NCore::PixelRect&)
{
    return static_cast<float>(std::max(0.01, readParameters(task).Gamma)) == 1.0f ? 0 : -1;
}

bool OImageExposure::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const ScaleClampStage scale{static_cast<float>(p.Exposure)};
        const OffsetClampStage offset{static_cast<float>(p.Offset)};
        // A gamma of 0 would raise to an infinite power.
        GammaStage gamma{static_cast<float>(std::max(0.01, p.Gamma)), Range()};
        if (gamma.gamma == 1.0f)
            return frame.points(scale, offset);
        // The gamma stretches from the range the first two stages leave, taken in their own pass.
        const bool ranged = frame.rowsWithRange(frame.picture(), gamma.range, [&](const RowSpan& row) {
            if (!scale.isNeutral())
                scale.apply(row);
            if (!offset.isNeutral())
                offset.apply(row);
        });
        return ranged && frame.points(gamma);
    });
}

} // namespace NImage
