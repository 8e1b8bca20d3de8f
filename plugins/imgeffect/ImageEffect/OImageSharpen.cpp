/*
 * Sharpens by adding to each sample its difference from its four neighbours, scaled so that the
 * steepest difference in the picture moves by a set amount. A first pass fills the change planes
 * and gathers the value range and the steepest change; a second adds the scaled changes in place.
 * The second cannot start earlier, as its factor and limits depend on the whole picture.
 */
#include "ImageEffect/OImageSharpen.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelWindow.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSharpen, "MImageFilter", OImageSharpen_PARAMETERS,
                     EffectDefinition::effect(type, "Sharpen", "Sharpen");)

namespace {

// What the first pass learns of the whole picture: the range its values keep and the steepest change of
// the inverse diffusion, by which every change is scaled.
struct Extent
{
    Range range;
    float steepest = 0.0f;
};

} // namespace

bool OImageSharpen::readsWholeFigures(const TaskShared& task)
{
    // The same condition under which doExecute goes on to use the whole picture's figures; the two
    // have to change together.
    return readParameters(task).Sharpness * 1000.0 > 0.0;
}

bool OImageSharpen::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto amplitude = static_cast<float>(p.Sharpness * 1000.0);
        if (!(amplitude > 0.0f))
            return true;
        FramePlanes& picture = frame.picture();
        // The inverse diffusion reads the neighbours as they were, so its changes go to planes of their own.
        FramePlanes change = frame.newPlanes();
        Extent extent;
        const auto laplacian = [&](const RowSpan& row, Extent& partial) {
            for (int c = 0; c < row.count; ++c) {
                float* out = change.row(c, row.y);
                float steepest = partial.steepest;
                forEachWindow(picture, c, row.y, [&](int x, const PixelWindow& w) {
                    // Four times the centre less its neighbours: 120 among four 100s gives 80, and
                    // a flat area gives 0.
                    const float v = -w.left - w.right - w.up - w.down + 4 * w.centre;
                    out[x] = v;
                    steepest = std::max(steepest, v < 0.0f ? -v : v);
                });
                partial.steepest = steepest;
                partial.range.add(row[c], row.width);
            }
        };
        const auto combine = [](Extent& total, const Extent& partial) {
            total.range.add(partial.range);
            total.steepest = std::max(total.steepest, partial.steepest);
        };
        if (!frame.reduceRows(picture, Extent(), extent, laplacian, combine))
            return false;
        // Both figures have to pass through here before the factor and the limits are taken from
        // them, as they must stand for the whole picture.
        frame.wholeRange(extent.range);
        frame.wholeValue(extent.steepest);
        // A flat picture has no change to scale, and the division below would be by zero.
        if (!(extent.steepest > 0.0f))
            return true;
        // With Sharpness 0.15 the amplitude is 150; if the steepest change is 80 the factor is
        // 1.875, and a change of 40 adds 75.
        const float factor = amplitude / extent.steepest;
        const float lo = extent.range.low;
        const float hi = extent.range.high;
        return frame.rowsOf(picture, [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c) {
                const float* d = change.row(c, row.y);
                float* values = row[c];
                for (int i = 0; i < row.width; ++i) {
                    const float v = d[i] * factor + values[i];
                    values[i] = v < lo ? lo : (v > hi ? hi : v);
                }
            }
        });
    });
}

} // namespace NImage
