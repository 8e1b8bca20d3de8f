/*
 * Maps each colour value to the share of samples at or below its level, scaled back onto the
 * picture's own range. The passes depend on each other in order: the range fixes the levels, the
 * histogram counts them, the running sum turns the counts into a mapping and the last pass applies
 * it in place.
 */
#include "ImageEffect/OImageEqualize.h"

#include "ImageEffect/EffectFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageEqualize, "MImageFilter", OImageEqualize_PARAMETERS,
                     EffectDefinition::effect(type, "Equalize", "Equalize");)

namespace {

constexpr unsigned kLevels = 256;

using Histogram = std::vector<uint64_t>;

} // namespace

bool OImageEqualize::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        // One cumulative histogram of the colour channels together decides every new value.
        FramePlanes& rgb = frame.picture();
        Range range;
        if (!frame.rangeOf(rgb, range))
            return false;
        frame.wholeRange(range);
        const float vmin = range.low;
        const float vmax = range.high;
        // A picture of one value has nothing to spread, and the toolkit would divide by 0.
        if (!(vmax > vmin))
            return true;
        // The toolkit's histogram and mapping, expression for expression, so that the values are the same.
        const double low = vmin;
        const double high = vmax;
        Histogram hist(kLevels, 0);
        if (!frame.reduceRows(
                rgb, Histogram(kLevels, 0), hist,
                [&](const RowSpan& row, Histogram& partial) {
                    for (int c = 0; c < row.count; ++c)
                        for (int i = 0; i < row.width; ++i) {
                            const float val = row[c][i];
                            // The highest value is placed by hand, since the formula would give it
                            // level 256, one past the end.
                            if (val >= low && val <= high)
                                ++partial[val == high
                                              ? kLevels - 1
                                              : static_cast<unsigned>((val - low) * kLevels / (high - low))];
                        }
                },
                [](Histogram& total, const Histogram& partial) {
                    // Partial counts merely add up, so the order in which they are merged does not
                    // matter.
                    for (unsigned level = 0; level < kLevels; ++level)
                        total[level] += partial[level];
                }))
            return false;
        uint64_t cumul = 0;
        for (auto& count : hist) {
            cumul += count;
            // From here each entry holds the samples of its own level and all below it, and the
            // last one equals the total.
            count = cumul;
        }
        // Keeps the division by the total defined when no sample was counted.
        if (!cumul)
            cumul = 1;
        // The mapping takes the counts as floats.
        std::vector<float> counts(kLevels);
        for (unsigned level = 0; level < kLevels; ++level) {
            counts[level] = static_cast<float>(hist[level]);
            frame.wholeValue(counts[level]);
        }
        auto total = static_cast<float>(cumul);
        frame.wholeValue(total);
        return frame.rowsOf(rgb, [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c) {
                float* const values = row[c];
                for (int i = 0; i < row.width; ++i) {
                    // The lookup scales by 255 while the histogram scales by 256; changing either
                    // changes the output. Samples 10, 10, 61 and 110 fall into levels 0, 0, 130
                    // and 255, with running counts 2, 3 and 4, and become 60, 60, 85 and 110. A
                    // position outside the table leaves its sample unchanged.
                    const int pos = static_cast<int>((values[i] - vmin) * (kLevels - 1.) / (vmax - vmin));
                    if (pos >= 0 && pos < static_cast<int>(kLevels))
                        values[i] = vmin + (vmax - vmin) * counts[std::size_t(pos)] / total;
                }
            }
        });
    });
}

} // namespace NImage
