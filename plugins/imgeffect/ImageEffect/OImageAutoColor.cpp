#include "ImageEffect/OImageAutoColor.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/RowSums.h"

#include <array>
#include <cstddef>

#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageAutoColor, "MImageFilter", OImageAutoColor_PARAMETERS,
                     EffectDefinition::effect(type, "Auto Color", "Auto Color");)

namespace {

// What the first pass learns of a band: the range of each colour channel.
struct ChannelRanges
{
    std::array<Range, 3> channel;
};

} // namespace

bool OImageAutoColor::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const bool neutral = p.AdjustNeutralColor;
        const bool byChannel = p.AdjustChannelContrast;
        FramePlanes& rgb = frame.picture();
        // The sums of each row, added up row after row afterwards, so that the means do not depend on the
        // bands.
        RowSums sums(rgb.height(), 4);
        const double samples = double(rgb.width()) * double(rgb.height());
        ChannelRanges ranges;
        if (!frame.reduceRows(
                rgb, ChannelRanges(), ranges,
                [&](const RowSpan& row, ChannelRanges& partial) {
                    for (int c = 0; c < 3; ++c) {
                        partial.channel[std::size_t(c)].add(row[c], row.width);
                        sums.set(row.y, c, row[c], row.width);
                    }
                    if (neutral)
                        sums.setLuma(row.y, 3, row);
                },
                [](ChannelRanges& total, const ChannelRanges& partial) {
                    for (std::size_t c = 0; c < 3; ++c)
                        total.channel[c].add(partial.channel[c]);
                }))
            return false;
        for (Range& range : ranges.channel)
            frame.wholeRange(range);
        // Each channel scaled to the mean luma takes out a cast; a factor of 0 or more keeps the order of the
        // values, so the scaled range is the range scaled.
        std::array<float, 3> factors{1.0f, 1.0f, 1.0f};
        std::array<bool, 3> scaled{false, false, false};
        if (neutral) {
            auto meanLuma = static_cast<float>(sums.mean(3, samples));
            frame.wholeValue(meanLuma);
            for (std::size_t c = 0; c < 3; ++c) {
                auto mean = static_cast<float>(sums.mean(int(c), samples));
                frame.wholeValue(mean);
                const float factor = mean / meanLuma;
                // A frame without luma has no cast to take out.
                if (!std::isfinite(factor))
                    continue;
                factors[c] = factor;
                scaled[c] = true;
                Range& range = ranges.channel[c];
                const float low = range.low * factor;
                const float high = range.high * factor;
                range = Range();
                range.add(low);
                range.add(high);
            }
        }
        Range target;
        target.add(static_cast<float>(p.ClipLow / 100.0 * 255.0));
        target.add(static_cast<float>((1.0 - p.ClipHigh / 100.0) * 255.0));
        Range together;
        for (const Range& range : ranges.channel)
            together.add(range);
        std::array<StretchStage, 3> stretches;
        for (std::size_t c = 0; c < 3; ++c)
            stretches[c] = StretchStage{byChannel ? ranges.channel[c] : together, target};
        return frame.rowsOf(rgb, [&](const RowSpan& row) {
            for (std::size_t c = 0; c < 3; ++c) {
                float* const values = row[int(c)];
                if (scaled[c]) {
                    const float factor = factors[c];
                    for (int i = 0; i < row.width; ++i)
                        values[i] = values[i] * factor;
                }
                if (!stretches[c].isNeutral()) {
                    RowSpan one = row;
                    one.count = 1;
                    one.plane[0] = values;
                    stretches[c].apply(one);
                }
            }
        });
    });
}

} // namespace NImage
