#include "ImageEffect/OImageDeform.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/WarpPass.h"

#include <algorithm>
#include <utility>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDeform, "MImageFilter", OImageDeform_PARAMETERS,
                     EffectDefinition::effect(type, "Deform", "Deform");)

bool OImageDeform::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

bool OImageDeform::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto amplitude = static_cast<float>(p.Amplitude);
        if (aboutZero(double(amplitude)))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)));
        const auto grid = static_cast<float>((1.0 - p.Size) * 0.04);
        const int width = frame.width();
        const int height = frame.height();
        const auto coarseWidth = static_cast<int>(std::max(0.0f, float(width) * grid));
        const auto coarseHeight = static_cast<int>(std::max(0.0f, float(height) * grid));
        // Too fine a grid gives no displacement at all.
        if (coarseWidth <= 0 || coarseHeight <= 0)
            return true;
        // The Gaussian noise takes a varying number of draws a value, so it is drawn in one sequence; the
        // grid is a few thousandths of the picture.
        ToolkitImage coarse(coarseWidth, coarseHeight, 1, 2, 0.0f);
        addSeededNoise(coarse, sigma, 0, p.Seed);
        // The grid is enlarged smoothly, each band enlarging its own rows as the warp asks for them.
        const EnlargedPicture field(std::move(coarse), width, height, EnlargedPicture::Interpolation::Cubic);
        return warpPictureByOffsets(
            frame, [&] { return EnlargedPicture::Rows(field); },
            [&](EnlargedPicture::Rows& rows, int y, float* dx, float* dy) {
                rows.load(y);
                std::copy(rows.channel(0), rows.channel(0) + width, dx);
                std::copy(rows.channel(1), rows.channel(1) + width, dy);
            });
    });
}

} // namespace NImage
