/*
 * Adds a fixed offset to each colour channel, then stretches the result back to 0 to 255 by one
 * range shared by the three channels. When brightness is preserved, the HSV value is saved before
 * the shift and put back after the stretch, so only hue and saturation change. The stretch needs
 * the range of all shifted rows, hence two passes over the bands.
 */
#include "ImageEffect/OImageColorBalance.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageColorBalance, "MImageFilter", OImageColorBalance_PARAMETERS,
                     EffectDefinition::effect(type, "Color Balance", "Color Balance");)

bool OImageColorBalance::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const bool preserve = p.PreserveBrightness;
        const NCore::RGBColor colour = p.Color;
        // 128 is neutral and gives 0; 0 gives -256 and 255 gives 254. A neutral colour still goes
        // through the stretch below.
        const float offsets[3] = {static_cast<float>((colour.red - 128.0) * 2.0),
                                  static_cast<float>((colour.green - 128.0) * 2.0),
                                  static_cast<float>((colour.blue - 128.0) * 2.0)};
        FramePlanes& rgb = frame.picture();
        // The value is kept from a round trip through HSV, which the colours then take too.
        FramePlanes value = preserve ? frame.newPlanes(1) : FramePlanes();
        if (!frame.toolkitRowBands(rgb, 0, [&](ToolkitImage& band, int top) {
                if (preserve) {
                    band.RGBtoHSV();
                    // Rows in a band count from its top, so top + y finds the row in the plane
                    // that spans the frame.
                    cimg_forXY(band, x, y) value.row(0, top + y)[x] = band(x, y, 0, 2);
                    band.HSVtoRGB();
                }
                for (int c = 0; c < 3; ++c)
                    band.get_shared_channel(c) += offsets[c];
            }))
            return false;
        Range range;
        if (!frame.rangeOf(rgb, range))
            return false;
        frame.wholeRange(range);
        // A picture whose red, green and blue are all one value has no range to stretch and keeps it.
        StretchStage stretch{range, Range()};
        stretch.to.add(0.0f);
        stretch.to.add(255.0f);
        const bool stretches = range.low != range.high && !stretch.isNeutral();
        if (!preserve)
            return !stretches || frame.pointsOn(rgb, stretch);
        return frame.toolkitRowBands(rgb, 0, [&](ToolkitImage& band, int top) {
            // The stretch comes before the conversion, so hue and saturation are those of the
            // stretched colours. The band is handled as one long row of width times height
            // samples.
            if (stretches)
                stretch.apply(FramePlanes::viewOf(band, 0, 3).span(0, 0, band.width() * band.height()));
            band.RGBtoHSV();
            cimg_forXY(band, x, y) band(x, y, 0, 2) = value.row(0, top + y)[x];
            band.HSVtoRGB();
        });
    });
}

} // namespace NImage
