#include "ImageEffect/OImageZoomBlur.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <cmath>

namespace NImage {

#define OImageZoomBlur_PARAMETERS(P)                                                                         \
    P(Magnification, real(0.2, -1.0, 1.0, 0.01), label("Magnification", "Magnification of zoom blur"))       \
    P(Amount, real(1.0, 0.0, 10.0, 0.01), label("Amount", "Amount of zoom blur"))                            \
    P(CenterX, real(50.0, 0.0, 100.0, 0.1), label("X Center"))                                               \
    P(CenterY, real(50.0, 0.0, 100.0, 0.1), label("Y Center"))                                               \
    P(ApplyToObjectLayer, inherited(), label("Apply to layer"))

ZAVREK_DEFINE_EFFECT(OImageZoomBlur, "MImageFilter", OImageZoomBlur_FIELDS, OImageZoomBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Zoom Blur", "Zoom Blur");)

bool OImageZoomBlur::doExecute(const TaskShared& task)
{
    return runEffect(task, "Zoom Blur", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const int width = pixels.width();
        const int height = pixels.height();
        const auto amount = static_cast<float>(valueOf(getAmount(), task));
        const auto magnification = static_cast<float>(valueOf(getMagnification(), task));
        const Centre centre = centreOf(*this, task);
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
