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
        const int width = frame.width();
        const int height = frame.height();
        // In polar form the rows run along the radius, where the blur smears.
        FramePlanes& picture = frame.picture();
        FramePlanes polar = frame.newPlanes();
        return frame.warpRows(frame.toolkitPicture(), polar,
                              [&](int y0, int y1) {
                                  return toPolarField(width, height, centre.x, centre.y, level, y0, y1);
                              }) &&
               frame.blurAlong(polar, sigma, EffectFrame::Axis::Rows) &&
               frame.warpRows(polar.storage(), picture, [&](int y0, int y1) {
                   return fromPolarField(width, height, centre.x, centre.y, level, y0, y1);
               });
    });
}

} // namespace NImage
