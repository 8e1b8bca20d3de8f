/*
 * Finds the edges of the picture's grey, stretches them to full brightness, blurs a copy into a
 * halo and screens lines and halo together onto the colours. Two single planes carry the work: one
 * holds the sharp lines, the other first the grey and later the halo. The picture is only read
 * until the last pass, and a pass that fails ends the effect with false.
 */
#include "ImageEffect/OImageEdgeGlow.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientPass.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageEdgeGlow, "MImageFilter", OImageEdgeGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Edge Glow", "Edge Glow");)

bool OImageEdgeGlow::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto brightness = static_cast<float>(p.Brightness);
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
        const auto blending = static_cast<float>(p.Blending);
        // Lines laid at no opacity leave the picture as it is.
        if (blending == 0.0f)
            return true;
        FramePlanes& picture = frame.picture();
        FramePlanes grey = frame.newPlanes(1);
        const bool meaned = frame.rowsOf(picture, [&](const RowSpan& row) {
            float* const out = grey.row(0, row.y) + row.x;
            for (int i = 0; i < row.width; ++i) {
                const float sum = row[0][i] + row[1][i] + row[2][i];
                out[i] = static_cast<float>(double(sum) / 3.0);
            }
        });
        // The edges of the grey, counted as its three equal channels; a picture without edges keeps them
        // as they are.
        FramePlanes sharp = frame.newPlanes(1);
        Range range;
        if (!meaned || !gradientLength(frame, grey, sharp, 0.0f, 3) || !frame.rangeOf(sharp, range))
            return false;
        const StretchStage stretch{range, Range{0.0f, 255.0f}};
        // A stretch needs two different ends; with one value throughout, the range has no width to
        // divide by.
        const bool flat = range.empty() || range.low == range.high;
        // The grey has served its purpose once the gradient is taken, so its plane is reused for
        // the halo instead of allocating a third.
        FramePlanes& glow = grey;
        const bool copied = frame.rowsOf(sharp, [&](const RowSpan& row) {
            if (!flat)
                stretch.apply(row);
            // The copy follows the stretch in the same pass, so lines and halo start from equal
            // values. With a radius of about zero the blur is left out and the halo stays that
            // exact copy.
            std::copy(row[0], row[0] + row.width, glow.row(0, row.y) + row.x);
        });
        if (!copied || (!aboutZero(double(radius)) && !frame.blur(glow, radius)))
            return false;
        return frame.rowsOf(picture, [&](const RowSpan& row) {
            const float* const lines = sharp.row(0, row.y) + row.x;
            const float* const halo = glow.row(0, row.y) + row.x;
            for (int i = 0; i < row.width; ++i) {
                // Both sums are held within 0 and 255 before the screen: a line of 100 with a halo
                // of 80 and a brightness of 1.5 gives 120 of light and 220 in all.
                const float lit = std::min(255.0f, std::max(0.0f, halo[i] * brightness));
                const float s = std::min(255.0f, std::max(0.0f, lines[i] + lit));
                for (int c = 0; c < row.count; ++c)
                    row[c][i] = screenSample(s, row[c][i], blending);
            }
        });
    });
}

} // namespace NImage
