/*
 * Replaces the colours by the strength of the grey's edges, the same value in each colour plane.
 * The grey goes into a plane of its own first, because every result reads its neighbours while the
 * picture is being overwritten. The lengths have no fixed scale, so their range is gathered in the
 * same pass and a final point stage stretches it onto 0 to 255.
 */
#include "ImageEffect/OImageEdges.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelWindow.h"
#include "ImageEffect/PointStages.h"

#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageEdges, "MImageFilter", OImageEdges_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Edges", "Edges");)

bool OImageEdges::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const bool invert = p.Invert;
        FramePlanes& picture = frame.picture();
        FramePlanes grey = frame.newPlanes(1);
        if (!frame.rowsOf(picture, [&](const RowSpan& row) {
                float* out = grey.row(0, row.y);
                for (int i = 0; i < row.width; ++i)
                    out[i] = static_cast<float>(double(row[0][i] + row[1][i] + row[2][i]) / 3.0);
            }))
            return false;
        // The rotation-invariant central differences of the grey, in every colour plane.
        const auto a = static_cast<float>(0.25f * (2 - std::sqrt(2.f)));
        // The weights satisfy 2a + b = 0.5 (a is about 0.146, b about 0.207). On a ramp rising by
        // 1 a pixel, right and left differ by 2, so the gradient comes out as exactly that slope
        // of 1.
        const auto b = static_cast<float>(0.5f * (std::sqrt(2.f) - 1));
        // Negating the lengths is all that inverting takes: lengths of 0 to 50 become -50 to 0,
        // and the stretch then puts the strongest edge at 0 and the edgeless areas at 255.
        const float sign = invert ? -1.0f : 1.0f;
        Range range;
        if (!frame.rowsWithRange(picture, range, [&](const RowSpan& row) {
                float* out = row[0];
                forEachWindow(grey, 0, row.y, [&](int x, const PixelWindow& w) {
                    const double gx = -a * w.upLeft - b * w.left - a * w.downLeft + a * w.upRight +
                                      b * w.right + a * w.downRight;
                    const double gy = -a * w.upLeft - b * w.up - a * w.upRight + a * w.downLeft + b * w.down +
                                      a * w.downRight;
                    out[x] = std::sqrt(static_cast<float>(gx * gx + gy * gy)) * sign;
                });
                for (int c = 1; c < row.count; ++c)
                    std::copy(out, out + row.width, row[c]);
            }))
            return false;
        // A picture without any edge is drawn as one: white when edges are dark, black otherwise.
        const bool flat = !(range.high > range.low);
        const float edgeless = invert ? 255.0f : 0.0f;
        return frame.points(StretchStage{range, flat ? Range{edgeless, edgeless} : Range{0.0f, 255.0f}});
    });
}

} // namespace NImage
