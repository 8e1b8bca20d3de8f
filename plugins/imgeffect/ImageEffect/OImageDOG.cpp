#include "ImageEffect/OImageDOG.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

#define OImageDOG_PARAMETERS(P)                                                                              \
    P(Sigma1, real(1.0, 0.0, 10.0, 0.01), label("Radius 1"))                                                 \
    P(Sigma2, real(2.0, 0.0, 10.0, 0.01), label("Radius 2"))                                                 \
    P(Invert, toggle(false, ""), label("Invert"))

ZAVREK_DEFINE_EFFECT(OImageDOG, "MImageFilter", OImageDOG_FIELDS, OImageDOG_PARAMETERS,
                     EffectDefinition::effect(type, "DoG", "Difference of Gaussians");)

bool OImageDOG::doExecute(const TaskShared& task)
{
    return runEffect(task, "DoG", [&](NMedia::MImage&, ToolkitImage& pixels) {
        return onColourChannels(pixels, [&](ToolkitImage& view) {
            if (isInterrupted(task))
                return false;
            // Sigmas in pixels of the processed frame.
            ToolkitImage narrow(view, false);
            blurImage(narrow, static_cast<float>(valueOf(getSigma1(), task)), false);
            blurImage(view, static_cast<float>(valueOf(getSigma2(), task)), false);
            blendDifference(narrow, view, 1.0f, 0, 0, nullptr);
            view.normalize(0.0f, 255.0f);
            if (valueOf(getInvert(), task, false))
                invertValues(view, 0.0f);
            return true;
        });
    });
}

} // namespace NImage
