#include "ImageEffect/OImageInvert.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageInvert, "MImageFilter", ZAVREK_NO_PARAMETERS,
                     EffectDefinition::effect(type, "Negative", "Negative");)

bool OImageInvert::readsWholeFigures(const TaskShared&)
{
    return true;
}

bool OImageInvert::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        // Against the frame's own brightest value, so that a second negative gives the frame back.
        Range range;
        if (!frame.rangeOf(frame.picture(), range))
            return false;
        frame.wholeRange(range);
        return range.empty() || frame.points(ReflectStage{range.high});
    });
}

} // namespace NImage
