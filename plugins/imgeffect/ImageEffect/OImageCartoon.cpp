#include "ImageEffect/OImageCartoon.h"

#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>
#include <cstdint>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageCartoon, "MImageFilter", OImageCartoon_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Cartoon", "Cartoon");)

namespace {

// The toolkit's stretch of every plane together onto 0 … 255, which keeps a picture of one value as it is.
StretchStage fullRangeOf(const Range& range)
{
    return range.low == range.high ? StretchStage{} : StretchStage{range, Range{0.0f, 255.0f}};
}

} // namespace

bool OImageCartoon::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto width = static_cast<float>(frame.width());
        const double smoothness = p.Smoothness;
        const double sharpness = p.Sharpness;
        const double threshold = p.Threshold;
        const double thickness = p.Thickness;
        const auto levels = static_cast<unsigned>(std::max<int64_t>(1, p.Quantize));
        FramePlanes& picture = frame.picture();
        Range clamped;
        if (!frame.blur(picture, static_cast<float>(smoothness / 100.0 * width)) ||
            !shockSharpen(frame, picture, static_cast<float>(sharpness / 100.0 * width), 1.0f) ||
            !frame.rowsWithRange(picture, clamped, [](const RowSpan& row) {
                forEachSample(
                    row, [](float value) { return value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value); });
            }))
            return false;
        // The strokes are drawn from the stretched colours, which are then quantised over the range the
        // stretch left.
        const StretchStage stretch = fullRangeOf(clamped);
        Range stretched;
        if (!frame.rowsWithRange(picture, stretched, [&](const RowSpan& row) {
                if (!stretch.isNeutral())
                    stretch.apply(row);
            }))
            return false;
        const double line = thickness / 100.0 * width;
        bool strokes = !aboutZero(line);
        // The strokes are one plane: every colour channel of them is the same.
        ToolkitImage edges;
        FramePlanes edgePlane;
        Range maskRange;
        Range edgeRange;
        if (strokes) {
            if (!cartoonStrokeMask(frame, picture, edges, 0.5f, static_cast<float>(threshold / 100.0), true,
                                   0.3f, 0.7f))
                return false;
            edgePlane = FramePlanes::viewOf(edges, 0, 1);
            if (!frame.rangeOf(edgePlane, maskRange))
                return false;
            // A mask of one value has no outline to draw: stretched, it would turn the picture black.
            strokes = maskRange.low != maskRange.high;
        }
        if (strokes &&
            (!frame.pointsOn(edgePlane, StretchStage{maskRange, Range{0.0f, 1.0f}}) ||
             !frame.blur(edgePlane, static_cast<float>(line)) ||
             !frame.rowsOf(edgePlane,
                           [](const RowSpan& row) {
                               forEachSample(row, [](float value) { return value >= 0.9f ? 1.0f : 0.0f; });
                           }) ||
             !frame.blur(edgePlane, 1.0f, nullptr, &edgeRange)))
            return false;
        const QuantizeStage quantize{stretched, levels};
        Range quantized;
        if (!frame.rowsWithRange(picture, quantized, [&](const RowSpan& row) {
                if (!quantize.isNeutral())
                    quantize.apply(row);
            }))
            return false;
        // The quantised colours are stretched back onto 0 … 255 and multiplied by the strokes stretched onto
        // 0 … 255 too; strokes all over or nowhere keep their meaning, black or white, unstretched.
        const StretchStage spread = fullRangeOf(quantized);
        const bool flatStrokes = edgeRange.low == edgeRange.high;
        const StretchStage strokeSpread{edgeRange, Range{0.0f, 255.0f}};
        return frame.rowsOf(picture, [&](const RowSpan& row) {
            if (!spread.isNeutral())
                spread.apply(row);
            if (!strokes)
                return;
            float* const stroke = edgePlane.row(0, row.y) + row.x;
            if (flatStrokes)
                forEachSample(edgePlane.span(row.x, row.y, row.width), [](float s) { return s * 255.0f; });
            else if (!strokeSpread.isNeutral())
                strokeSpread.apply(edgePlane.span(row.x, row.y, row.width));
            for (int c = 0; c < row.count; ++c)
                for (int i = 0; i < row.width; ++i)
                    row[c][i] = row[c][i] * (stroke[i] / 255.0f);
        });
    });
}

} // namespace NImage
