#include "ImageEffect/OImageDOG.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDOG, "MImageFilter", OImageDOG_PARAMETERS,
                     EffectDefinition::effect(type, "DoG", "Difference of Gaussians");)

bool OImageDOG::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        return onColourChannels(pixels, [&](ToolkitImage& view) {
            if (isInterrupted(task))
                return false;
            // Sigmas in pixels of the processed frame.
            ToolkitImage narrow(view, false);
            blurImage(narrow, static_cast<float>(p.Sigma1), false);
            blurImage(view, static_cast<float>(p.Sigma2), false);
            blendDifference(narrow, view, 1.0f, 0, 0, nullptr);
            view.normalize(0.0f, 255.0f);
            if (p.Invert)
                invertValues(view, 0.0f);
            return true;
        });
    });
}

} // namespace NImage
