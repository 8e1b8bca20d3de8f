/*
 * Adds random noise to the colour planes and stretches the result back onto 0 to 255. The noise
 * comes from one of three sources: drawn directly per pixel, enlarged from a coarse grid of cells,
 * or, when smoothed, made whole in a buffer and blurred. A band pass then adds it and gathers the
 * new range, which the final stretch needs complete. Everything random follows from the state
 * derived from Seed and from a sample's position, not from how the rows are split into bands.
 */
#include "ImageEffect/OImageGrain.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"
#include "ImageEffect/ParameterReactions.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/RandomField.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageGrain, "MImageFilter", OImageGrain_PARAMETERS,
                     EffectDefinition::effect(type, "Grain", "Grain");)

bool OImageGrain::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    return randomizeSeed(*this, parameter, context, getRandomize(), getSeed(), true);
}

bool OImageGrain::readsWholeFigures(const TaskShared& task)
{
    // The exact opposite of the early exit in doExecute; the two conditions must change together.
    const Params p = readParameters(task);
    return p.Amount != 0 && p.GrainSize > 0;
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
        // A view, not a copy: adding to its samples changes the picture itself. Grey with alpha
        // has two planes and so counts as one colour.
        FramePlanes colour = FramePlanes::viewOf(frame.toolkitPicture(), 0, colours);
        const bool monochrome = p.Monochrome;
        // Monochrome draws a single channel of grain, which every colour plane then shares.
        const int channels = monochrome ? 1 : colours;
        const int width = frame.width();
        const int height = frame.height();
        // The cap of 1048576 is applied in 64 bits, before the narrowing to int.
        const int cell = static_cast<int>(std::min<int64_t>(size, 1 << 20));
        const double amplitude = double(static_cast<float>(amount));
        const uint64_t state = seedState(p.Seed);

        // The grain of a pixel and channel: one value a cell drawn in memory order, the cells enlarged
        // linearly to the picture, each band enlarging its own rows; a grid of no cell at all holds no grain.
        const int coarseWidth = width / cell;
        // The division drops the remainder: 100 pixels with a cell of 3 give 33 cells, spread over
        // all 100. A picture 5 wide with a cell of 8 gives none; it gets no grain but still goes
        // through the stretch below.
        const int coarseHeight = height / cell;
        const bool none = cell > 1 && (coarseWidth == 0 || coarseHeight == 0);
        std::optional<EnlargedPicture> cells;
        if (cell > 1 && !none) {
            ToolkitImage coarse(static_cast<unsigned>(coarseWidth), static_cast<unsigned>(coarseHeight), 1,
                                static_cast<unsigned>(channels));
            if (!fillUniform(frame, FramePlanes::viewOf(coarse, 0, channels), -1.0, 1.0, state, amplitude))
                return false;
            cells.emplace(std::move(coarse), width, height);
        }
        // Counted in 64 bits, as a picture of 50000 by 50000 already exceeds an int.
        const uint64_t pixels = uint64_t(width) * uint64_t(height);
        // A smoothed grain is made whole first, for the blur.
        FramePlanes smoothed;
        if (p.Smoothness > 0 && !none) {
            smoothed = FramePlanes::allocate(width, height, channels);
            const bool made =
                cells ? frame.runBands(height, frame.bandRows(),
                                       [&](int first, int last, EffectFrame::BandPoll&) {
                                           // Each band loads rows into an object of its own, so
                                           // bands do not disturb one another's current row.
                                           EnlargedPicture::Rows rows(*cells);
                                           for (int y = first; y < last; ++y) {
                                               rows.load(y);
                                               for (int c = 0; c < channels; ++c)
                                                   std::copy(rows.channel(c), rows.channel(c) + width,
                                                             smoothed.row(c, y));
                                           }
                                       })
                      : fillUniform(frame, smoothed, -1.0, 1.0, state, amplitude);
            if (!made || !frame.blur(smoothed, static_cast<float>(p.Smoothness)))
                return false;
        }

        Range range;
        if (!frame.reduceBands(
                height, Range(), range,
                [&](int first, int last, Range& partial) {
                    std::optional<EnlargedPicture::Rows> cellRows;
                    // Once a smoothed buffer exists, the cells are already worked into it and need
                    // no second enlargement.
                    if (cells && smoothed.empty())
                        cellRows.emplace(*cells);
                    // Starts at zero, which is the grain used when the grid has no cell. It
                    // outlives the loop over the colours, so the row drawn for plane 0 serves the
                    // other planes too in monochrome.
                    std::vector<float> grain(static_cast<std::size_t>(width));
                    for (int y = first; y < last; ++y) {
                        if (cellRows)
                            cellRows->load(y);
                        for (int c = 0; c < colours; ++c) {
                            const int source = monochrome ? 0 : c;
                            // A directly drawn row starts at its place in the whole sequence: in a
                            // picture of 100 by 50, row 2 of channel 1 starts at 5000 + 200 =
                            // 5200. Any band can therefore draw its rows without the ones before.
                            const float* values = grain.data();
                            if (!smoothed.empty())
                                values = smoothed.row(source, y);
                            else if (cellRows)
                                values = cellRows->channel(source);
                            else if (!none && (c == 0 || !monochrome))
                                drawUniform(state, uint64_t(source) * pixels + uint64_t(y) * uint64_t(width),
                                            -1.0, 1.0, grain.data(), width, amplitude);
                            float* samples = colour.row(c, y);
                            for (int x = 0; x < width; ++x)
                                samples[x] += values[x];
                            // Measured after the grain is added and without clamping, so the range
                            // may extend below 0 and above 255.
                            partial.add(samples, width);
                        }
                    }
                },
                [](Range& total, const Range& partial) { total.add(partial); }))
            return false;
        frame.wholeRange(range);
        // Stretched back onto 0 … 255, unless every sample holds one value.
        if (range.low == range.high)
            return true;
        // With a range of -20 to 320, a sample of 0 becomes 20 * 255 / 340 = 15 and 320 becomes
        // 255. Even a picture that was dull before the grain ends up filling the full range.
        return frame.pointsOn(colour, StretchStage{range, Range{0.0f, 255.0f}});
    });
}

} // namespace NImage
