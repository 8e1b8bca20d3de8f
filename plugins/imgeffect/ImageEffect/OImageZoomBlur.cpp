#include "ImageEffect/OImageZoomBlur.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageZoomBlur, "MImageFilter", OImageZoomBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Zoom Blur", "Zoom Blur");)

bool OImageZoomBlur::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const int width = pixels.width();
        const int height = pixels.height();
        const auto amount = static_cast<float>(p.Amount);
        const auto magnification = static_cast<float>(p.Magnification);
        const Centre centre = centreOf(*this, task, p.CenterX, p.CenterY);
        if (magnification == 0.0f)
            return true;
        (void)image.premultiply();
        const float range = std::abs(magnification);
        const bool enlarging = magnification > 0.0f;
        const float step = range / amount;
        if (isInterrupted(task))
            return false;
        for (float k = range; k > 0.0f; k -= step) {
            const float scale = enlarging ? k + 1.0f : (1.0f - range) + k;
            const int copyWidth = std::max(1, static_cast<int>(scale * float(width)));
            const int copyHeight = std::max(1, static_cast<int>(scale * float(height)));
            const ToolkitImage copy = pixels.get_resize(copyWidth, copyHeight, -100, -100, 1, 0, 0.0f);
            if (isInterrupted(task))
                return false;
            const int x0 = static_cast<int>(std::trunc(double(width) * centre.x - double(copy.width() / 2)));
            const int y0 =
                static_cast<int>(std::trunc(double(height) * centre.y - double(copy.height() / 2)));
            blendMix(copy, pixels, enlarging ? range - k : k, x0, y0, nullptr);
            if (isInterrupted(task))
                return false;
            if (!(step > 0.0f))
                break;
        }
        if (isInterrupted(task))
            return false;
        (void)image.unpremultiply();
        return true;
    });
}

} // namespace NImage
