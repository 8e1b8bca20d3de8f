/*
 * Draws the picture's darker details as pencil lines and blends them over it as hard light. The
 * difference between a blurred copy and the frame is averaged to one grey plane, inverted, cut by
 * a threshold, smoothed and stretched back. Each step scales by the range the step before it
 * measured, so the passes cannot be reordered or merged. The picture itself stays untouched until
 * the last pass, because the difference needs the original values.
 */
#include "ImageEffect/OImageSketch.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSketch, "MImageFilter", OImageSketch_PARAMETERS,
                     EffectDefinition::effect(type, "Sketch", "Sketch");)

bool OImageSketch::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
        // Threshold is a percentage of the full range: 90 gives 229.5.
        const auto threshold = static_cast<float>(p.Threshold / 100.0 * 255.0);
        const auto smoothness = static_cast<float>(p.Smoothness);
        const Range full{0.0f, 255.0f};
        FramePlanes& picture = frame.picture();
        FramePlanes lines = frame.newPlanes();
        // A span may begin at row.x, so pointers taken from other planes are moved by it to line
        // up with row[c].
        const bool copied = frame.rowsOf(picture, [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c)
                std::copy(row[c], row[c] + row.width, lines.row(c, row.y) + row.x);
        });
        if (!copied || !frame.blur(lines, radius))
            return false;
        // Positive where the frame is darker than its surroundings.
        Range darker;
        const bool differed = frame.rowsWithRange(lines, darker, [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c) {
                const float* const original = picture.row(c, row.y) + row.x;
                float* const values = row[c];
                // A blurred 140 over an original 100 gives 40; where the original is brighter the
                // result is 0, so light details draw no line.
                for (int i = 0; i < row.width; ++i)
                    values[i] = std::min(255.0f, std::max(0.0f, values[i] - original[i]));
            }
        });
        if (!differed)
            return false;
        // The grey of the stretched difference, reflected about its largest value.
        FramePlanes grey = frame.newPlanes(1);
        const StretchStage stretched{darker, full};
        Range meaned;
        const bool averaged = frame.rowsWithRange(grey, meaned, [&](const RowSpan& row) {
            // Stretches the difference in place, in the same pass that averages it, so lines no
            // longer holds the raw difference afterwards.
            const RowSpan source = lines.span(row.x, row.y, row.width);
            if (!stretched.isNeutral())
                stretched.apply(source);
            const auto count = static_cast<float>(source.count);
            for (int i = 0; i < row.width; ++i) {
                float sum = 0.0f;
                for (int c = 0; c < source.count; ++c)
                    sum += source[c][i];
                row[0][i] = sum / count;
            }
        });
        if (!averaged)
            return false;
        // Only the lines darker than the threshold stay, moved down by it.
        const ReflectStage reflect{meaned.high};
        // The range after the reflection follows from the one before, which saves a measuring
        // pass: means of 10 to 210 become 200 to 0, then 255 to 0.
        const StretchStage reflected{Range{0.0f, meaned.high - meaned.low}, full};
        Range kept;
        const bool cut = frame.rowsWithRange(grey, kept, [&](const RowSpan& row) {
            reflect.apply(row);
            if (!reflected.isNeutral())
                reflected.apply(row);
            // With a threshold of 229.5, blank areas at 255 come out as 25.5, while 200 and
            // everything darker falls to 0.
            forEachSample(row, [threshold](float v) {
                return v >= threshold ? v - threshold : v <= -threshold ? v + threshold : 0.0f;
            });
        });
        if (!cut)
            return false;
        // Smoothed, the lines keep the range they had.
        const StretchStage unit{kept, Range{0.0f, 1.0f}};
        Range sharp;
        Range smooth;
        const bool scaled = frame.rowsWithRange(grey, sharp, [&](const RowSpan& row) {
            if (!unit.isNeutral())
                unit.apply(row);
            forEachSample(row, [](float v) { return v * 255.0f; });
        });
        if (!scaled || !frame.blur(grey, smoothness, nullptr, &smooth))
            return false;
        // If the blur narrows 0 to 255 down to 30 to 240, this maps 30 back to 0 and 240 back to
        // 255.
        const StretchStage back{smooth, sharp};
        return frame.rowsOf(picture, [&](const RowSpan& row) {
            const RowSpan layer = grey.span(row.x, row.y, row.width);
            if (!back.isNeutral())
                back.apply(layer);
            for (int c = 0; c < row.count; ++c)
                for (int i = 0; i < row.width; ++i)
                    row[c][i] = hardLightSample(layer[0][i], row[c][i], 1.0f);
        });
    });
}

} // namespace NImage
