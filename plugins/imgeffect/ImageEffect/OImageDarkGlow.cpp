#include "ImageEffect/OImageDarkGlow.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/ScreenGlow.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDarkGlow, "MImageFilter", OImageDarkGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Darks Glow", "Darks Glow");)

bool OImageDarkGlow::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const ScreenGlow glow = ScreenGlow::of(*this, task, p);
        // The dark areas glow on the picture reflected about its largest value, which is reflected back
        // about the largest value the glow leaves and stretched onto the full range.
        Range before;
        if (!frame.rangeOf(frame.picture(), before))
            return false;
        frame.wholeRange(before);
        Range glowed;
        if (!layScreenGlow(frame, glow, &before.high, &glowed))
            return false;
        frame.wholeRange(glowed);
        const Range reflected{0.0f, glowed.high - glowed.low};
        return frame.points(ReflectStage{glowed.high}, StretchStage{reflected, Range{0.0f, 255.0f}});
    });
}

} // namespace NImage
