/*
 * Hands the whole work to the shared screen glow: the parameters are read once per run and turned
 * into its settings, and its result is returned unchanged.
 */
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
        return layScreenGlow(frame, ScreenGlow::of(*this, task, p));
    });
}

} // namespace NImage
