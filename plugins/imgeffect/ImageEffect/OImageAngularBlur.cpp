#include "ImageEffect/OImageAngularBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageAngularBlur, "MImageFilter", OImageAngularBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Angular Blur", "Angular Blur");)

bool OImageAngularBlur::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::premultiplied(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const int level = std::max<int32_t>(1, p.Level);
        if (aboutZero(p.Amount))
            return true;
        const auto extension = static_cast<float>(p.Amount * 0.2 + 1.0);
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, p.Amount));
        const Centre centre = centreOf(*this, task, p.CenterX, p.CenterY);
        const int width = frame.width();
        const int height = frame.height();
        // In polar form the columns run along the angle. Each is repeated above and below, so that the blur
        // runs round the whole circle, smoothed and cut back; a block of columns at a time.
        const int extended = std::max(height, static_cast<int>(extension * float(height)));
        const int columns = frame.blockColumns();
        return inPolarForm(frame, centre, level, [&](FramePlanes& polar) {
            ToolkitImage& samples = polar.storage();
            return frame.runBands(width, columns, [&](int x0, int x1, EffectFrame::BandPoll&) {
                ToolkitImage wrapped = samples.get_crop(x0, 0, x1 - 1, height - 1)
                                           .resize(-100, extended, -100, -100, 0, 2, 0.5f, 0.5f, 0.0f, 0.0f);
                wrapped.blur(0.0f, sigma, 0.0f, 1, false);
                wrapped.resize(-100, height, -100, -100, 0, 2, 0.5f, 0.5f, 0.0f, 0.0f);
                samples.draw_image(x0, 0, 0, 0, wrapped);
            });
        });
    });
}

} // namespace NImage
