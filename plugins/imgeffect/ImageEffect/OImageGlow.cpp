#include "ImageEffect/OImageGlow.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ScreenGlow.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageGlow, "MImageFilter", OImageGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Glow", "Glow");)

bool OImageGlow::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        ScreenGlow glow;
        glow.amount = static_cast<float>(p.Amount);
        glow.radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
        glow.sharpness = static_cast<float>(p.Sharpness);
        glow.blending = static_cast<float>(p.Blending);
        return layScreenGlow(frame, glow);
    });
}

} // namespace NImage
