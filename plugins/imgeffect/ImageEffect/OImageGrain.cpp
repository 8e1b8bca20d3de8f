#include "ImageEffect/OImageGrain.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GridUpscale.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/RandomField.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageGrain, "MImageFilter", OImageGrain_PARAMETERS,
                     EffectDefinition::effect(type, "Grain", "Grain");)

bool OImageGrain::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

bool OImageGrain::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto amount = p.Amount;
        const auto size = p.GrainSize;
        if (amount == 0 || size <= 0)
            return true;
        // The colour planes: red, green and blue, or the grey of a grey picture; alpha is left alone.
        const int colours = frame.planeCount() >= 3 ? 3 : 1;
        FramePlanes colour = FramePlanes::viewOf(frame.toolkitPicture(), 0, colours);
        const bool monochrome = p.Monochrome;
        const int channels = monochrome ? 1 : colours;
        const int width = frame.width();
        const int height = frame.height();
        const int cell = static_cast<int>(std::min<int64_t>(size, 1 << 20));
        const double amplitude = double(static_cast<float>(amount));
        const uint64_t state = seedState(p.Seed);

        // The grain of a pixel and channel: one value a cell drawn in memory order, the cells enlarged
        // linearly to the picture; a grid of no cell at all holds no grain.
        const uint64_t pixels = uint64_t(width) * uint64_t(height);
        const auto drawRow = [&](int c, int y, float* values) {
            drawUniform(state, uint64_t(c) * pixels + uint64_t(y) * uint64_t(width), -1.0, 1.0, values, width,
                        amplitude);
        };
        const int coarseWidth = width / cell;
        const int coarseHeight = height / cell;
        const bool none = cell > 1 && (coarseWidth == 0 || coarseHeight == 0);
        FramePlanes coarse;
        std::unique_ptr<GridUpscale> grid;
        if (cell > 1 && !none) {
            coarse = FramePlanes::allocate(coarseWidth, coarseHeight, channels);
            if (!fillUniform(frame, coarse, -1.0, 1.0, state, amplitude))
                return false;
            grid = std::make_unique<GridUpscale>(coarse.storage(), width, height,
                                                 GridUpscale::Interpolation::Linear);
            if (!grid->prepare(frame))
                return false;
        }
        const auto grainRow = [&](int c, int y, float* values) {
            if (none)
                std::fill(values, values + width, 0.0f);
            else if (grid)
                grid->row(c, y, values);
            else
                drawRow(c, y, values);
        };
        // A smoothed grain is made whole first, for the blur.
        FramePlanes smoothed;
        if (p.Smoothness > 0 && !none) {
            smoothed = FramePlanes::allocate(width, height, channels);
            if (!frame.rowsOf(smoothed,
                              [&](const RowSpan& row) {
                                  for (int c = 0; c < row.count; ++c)
                                      grainRow(c, row.y, row[c]);
                              }) ||
                !frame.blur(smoothed, static_cast<float>(p.Smoothness)))
                return false;
        }

        Range range;
        if (!frame.reduceRows(
                colour, Range(), range,
                [&](const RowSpan& row, Range& partial) {
                    std::vector<float> grain(static_cast<std::size_t>(width));
                    for (int c = 0; c < row.count; ++c) {
                        const int source = monochrome ? 0 : c;
                        const float* values = grain.data();
                        if (!smoothed.empty())
                            values = smoothed.row(source, row.y);
                        else if (c == 0 || !monochrome)
                            grainRow(source, row.y, grain.data());
                        float* samples = row[c];
                        for (int x = 0; x < width; ++x)
                            samples[x] += values[x];
                        partial.add(samples, width);
                    }
                },
                [](Range& total, const Range& partial) { total.add(partial); }))
            return false;
        // Stretched back onto 0 … 255, unless every sample holds one value.
        if (range.low == range.high)
            return true;
        return frame.pointsOn(colour, StretchStage{range, Range{0.0f, 255.0f}});
    });
}

} // namespace NImage
