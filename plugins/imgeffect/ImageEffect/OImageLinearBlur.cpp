#include "ImageEffect/OImageLinearBlur.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageLinearBlur, "MImageFilter", OImageLinearBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Linear Blur", "Linear Blur");)

int OImageLinearBlur::regionMargin(const TaskShared& task, const NCore::PixelRect& frame)
{
    const Params p = readParameters(task);
    if (aboutZero(p.Amount))
        return 0;
    return EffectFrame::smoothingReach(static_cast<float>(scaleToFrameWidth(*this, task, frame, p.Amount)),
                                       std::max(frame.width, frame.height));
}

bool OImageLinearBlur::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::premultiplied(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const std::string direction = p.Direction.item;
        if (aboutZero(p.Amount) || (direction != "Horizontal" && direction != "Vertical"))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, p.Amount));
        return frame.blurAlong(frame.picture(), sigma,
                               direction == "Horizontal" ? EffectFrame::Axis::Rows
                                                         : EffectFrame::Axis::Columns);
    });
}

} // namespace NImage
