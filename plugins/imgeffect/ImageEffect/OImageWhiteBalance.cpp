/*
 * Divides a picked colour out of the picture while each pixel keeps its lightness. A first pass
 * over the rows saves the lightness, scales the channels and gathers the range of the results; a
 * second pass, in bands, stretches that range to 0 to 255 and puts the saved lightness back in
 * HSL. The second needs the first complete, because the stretch depends on the range of the whole
 * picture.
 */
#include "ImageEffect/OImageWhiteBalance.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageWhiteBalance, "MImageFilter", OImageWhiteBalance_PARAMETERS,
                     EffectDefinition::effect(type, "White Balance", "White Balance");)

bool OImageWhiteBalance::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto colour = p.Color;
        // A component of 255 gives a factor of 1 and one of 128 about 1.99; the floor of 1 keeps a
        // component of 0 from dividing by zero and limits the factor to 255.
        const double factors[3] = {255.0 / std::max(1.0, colour.red), 255.0 / std::max(1.0, colour.green),
                                   255.0 / std::max(1.0, colour.blue)};
        // Each channel scaled by its factor, stretched to the full range and given back the lightness it had.
        FramePlanes& rgb = frame.picture();
        FramePlanes lightness = frame.newPlanes(1);
        Range scaled;
        if (!frame.rowsWithRange(rgb, scaled, [&](const RowSpan& row) {
                // Must be taken before the loop below, which overwrites the row in place.
                float* const out = lightness.row(0, row.y);
                for (int i = 0; i < row.width; ++i)
                    out[i] = lightnessOf(row[0][i], row[1][i], row[2][i]);
                for (int c = 0; c < 3; ++c)
                    for (int i = 0; i < row.width; ++i)
                        row[c][i] = static_cast<float>(double(row[c][i]) * factors[c]);
            }))
            return false;
        Range full;
        full.add(0.0f);
        full.add(255.0f);
        const StretchStage stretch{scaled, full};
        return frame.toolkitRowBands(rgb, 0, [&](ToolkitImage& band, int top) {
            if (!stretch.isNeutral())
                stretch.apply(FramePlanes::viewOf(band, 0, 3).span(0, 0, band.width() * band.height()));
            toHSL(band);
            // y counts from the top of the band, while the lightness plane covers the whole
            // picture, hence top + y.
            cimg_forXY(band, x, y) band(x, y, 0, 2) = lightness.row(0, top + y)[x];
            fromHSL(band);
        });
    });
}

} // namespace NImage
