#include "ImageEffect/OImageRadialBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PolarResampling.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageRadialBlur, "MImageFilter", OImageRadialBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Radial Blur", "Radial Blur");)

bool OImageRadialBlur::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::premultiplied(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const int level = std::max<int32_t>(1, p.Level);
        if (aboutZero(p.Amount))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, p.Amount));
        const Centre centre = centreOf(*this, task, p.CenterX, p.CenterY);
        // In polar form the rows run along the radius, where the blur smears.
        return inPolarForm(frame, centre, level, [&](FramePlanes& polar) {
            return frame.blurAlong(polar, sigma, EffectFrame::Axis::Rows);
        });
    });
}

} // namespace NImage
