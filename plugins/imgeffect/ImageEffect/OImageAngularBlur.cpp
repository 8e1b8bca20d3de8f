#include "ImageEffect/OImageAngularBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageAngularBlur, "MImageFilter", OImageAngularBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Angular Blur", "Angular Blur");)

bool OImageAngularBlur::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const int height = pixels.height();
        const int level = std::max<int32_t>(1, p.Level);
        const double amount = p.Amount;
        if (aboutZero(amount))
            return true;
        const auto extension = static_cast<float>(amount * 0.2 + 1.0);
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, amount));
        const Centre centre = centreOf(*this, task, p.CenterX, p.CenterY);
        return inPolarForm(task, image, pixels, centre, level, [&] {
            // The angle axis repeated above and below, so that the blur runs round the whole circle.
            const int extended = std::max(height, static_cast<int>(extension * float(height)));
            ToolkitImage wrapped =
                pixels.get_resize(-100, extended, -100, -100, 0, 2, 0.5f, 0.5f, 0.0f, 0.0f);
            if (isInterrupted(task))
                return false;
            wrapped.blur(0.0f, sigma, 0.0f, 1, false);
            if (isInterrupted(task))
                return false;
            wrapped.resize(-100, height, -100, -100, 0, 2, 0.5f, 0.5f, 0.0f, 0.0f);
            if (isInterrupted(task))
                return false;
            wrapped.move_to(pixels);
            return true;
        });
    });
}

} // namespace NImage
