#include "ImageProcess/ImageShrink.h"

#include "Core/BandSchedule.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Toolkit/SpareImages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace NImage {

namespace {

// One step of the toolkit's moving average from `from` samples to `to`: the source sample s adds its value
// times the overlap d to the result sample t, which is divided by `from` after its last step. The steps
// and the arithmetic are the toolkit's, in its order, so that every value comes out the same.
struct AverageStep
{
    unsigned s;
    unsigned t;
    unsigned d;
    bool last;
};

struct AverageSteps
{
    unsigned from = 0;
    std::vector<AverageStep> steps;
    // The first step of each result sample, and one past the last.
    std::vector<std::size_t> first;
};

AverageSteps averageSteps(unsigned from, unsigned to)
{
    AverageSteps result;
    result.from = from;
    result.first.assign(std::size_t(to) + 1, 0);
    for (unsigned a = from * to, b = from, c = to, s = 0, t = 0; a;) {
        const unsigned d = std::min(b, c);
        a -= d;
        b -= d;
        c -= d;
        result.steps.push_back({s, t, d, !b});
        if (!b) {
            ++t;
            result.first[t] = result.steps.size();
            b = from;
        }
        if (!c) {
            ++s;
            c = to;
        }
    }
    return result;
}

void shrinkRow(const float* in, float* out, unsigned width, const AverageSteps& across)
{
    std::fill(out, out + width, 0.0f);
    for (const AverageStep& step : across.steps) {
        out[step.t] += in[step.s] * step.d;
        if (step.last)
            out[step.t] /= across.from;
    }
}

// The rows of one channel of a source, shrunk across where the width changes; the last row so shrunk is
// kept while the next result row starts with it. The source holds the rows from `top` on.
class AcrossRows
{
public:
    AcrossRows(const ToolkitImage& source, unsigned channel, unsigned top, const AverageSteps* across,
               unsigned width)
        : m_source(source), m_channel(channel), m_top(top), m_across(across),
          m_scratch(across ? std::size_t(width) : 0), m_width(width)
    {
    }
    const float* operator()(unsigned s)
    {
        const float* row = m_source.data(0, s - m_top, 0, m_channel);
        if (!m_across)
            return row;
        if (m_scratchRow != s) {
            shrinkRow(row, m_scratch.data(), m_width, *m_across);
            m_scratchRow = s;
        }
        return m_scratch.data();
    }

private:
    const ToolkitImage& m_source;
    unsigned m_channel;
    unsigned m_top;
    const AverageSteps* m_across;
    std::vector<float> m_scratch;
    unsigned m_width;
    unsigned m_scratchRow = std::numeric_limits<unsigned>::max();
};

// Result row t from the source rows, averaged down where the height changes (`down` has steps), in the
// toolkit's order.
void shrinkDown(unsigned t, const AverageSteps& down, unsigned width, AcrossRows& sourceRow, float* out)
{
    if (down.steps.empty()) {
        const float* in = sourceRow(t);
        std::copy(in, in + width, out);
        return;
    }
    std::fill(out, out + width, 0.0f);
    for (std::size_t i = down.first[t]; i < down.first[t + 1]; ++i) {
        const AverageStep& step = down.steps[i];
        const float* in = sourceRow(step.s);
        for (unsigned x = 0; x < width; ++x)
            out[x] += in[x] * step.d;
        if (step.last)
            for (unsigned x = 0; x < width; ++x)
                out[x] /= down.from;
    }
}

// Rows of a few thousand samples to a band: several bands for every thread on a picture of a photograph's
// size.
constexpr int SamplesPerBand = 1 << 16;

} // namespace

bool ImageShrink::takes(const ToolkitImage& picture, int width, int height)
{
    const uint64_t w = picture.width();
    const uint64_t h = picture.height();
    // The toolkit counts the steps in 32 bits; sizes beyond that are left to it.
    const uint64_t most = std::numeric_limits<unsigned>::max();
    return !picture.is_empty() && picture.depth() == 1 && width > 0 && height > 0 && uint64_t(width) <= w &&
           uint64_t(height) <= h && (uint64_t(width) < w || uint64_t(height) < h) &&
           w * uint64_t(width) <= most && h * uint64_t(height) <= most;
}

bool ImageShrink::shrink(ToolkitImage& picture, int width, int height)
{
    if (!takes(picture, width, height))
        return false;
    const unsigned w = picture.width();
    const unsigned h = picture.height();
    const unsigned sx = static_cast<unsigned>(width);
    const unsigned sy = static_cast<unsigned>(height);
    const unsigned channels = picture.spectrum();
    const bool acrossToo = sx != w;
    const AverageSteps across = acrossToo ? averageSteps(w, sx) : AverageSteps();
    const AverageSteps down = sy != h ? averageSteps(h, sy) : AverageSteps();
    // Every row of the result is written whole, so a spare of a run's frames serves as well as a new one.
    std::unique_ptr<ToolkitImage> made{NMedia::newToolkitImage(sx, sy, 1, channels)};
    ToolkitImage& result = *made;
    const ToolkitImage& source = picture;

    const int bandRows = std::max(1, SamplesPerBand / int(std::max(1u, sx)));
    // A channel at a time, so that in one-shot work each channel of the source gives its pages back once it
    // is shrunk: the two pictures together then hold no more than the source and a channel of the result,
    // not both whole. A live render, and a run that keeps spares, keeps the source whole.
    const bool givesBack = NMedia::SpareImages::givesPagesBack() && !picture.is_shared();
    const std::size_t plane = std::size_t(w) * h;
    for (unsigned c = 0; c < channels; ++c) {
        NCore::BandSchedule::countPass();
        // A plane of one whole value throughout (the alpha of an opaque picture) averages to that value to
        // the bit, the sums of whole numbers below 2^24 being exact: it is filled with it instead of shrunk,
        // a quarter of the work on a four-channel frame. A fraction is averaged as the toolkit does, which
        // may round it.
        const float first = source.data(0, 0, 0, c)[0];
        const bool whole =
            first == std::trunc(first) && double(std::fabs(first)) * std::max(w, h) <= double(1 << 24);
        std::atomic<bool> varies{!whole};
        const auto looked = NCore::BandSchedule::pool().runBands(
            whole ? int(h) : 0,
            [&](int y0, int y1) {
                if (varies.load(std::memory_order_relaxed))
                    return;
                const float* row = source.data(0, unsigned(y0), 0, c);
                const float* end = row + std::size_t(y1 - y0) * w;
                if (std::find_if(row, end, [first](float v) { return !(v == first); }) != end)
                    varies.store(true, std::memory_order_relaxed);
            },
            {}, bandRows, NCore::BandSchedule::current().threads);
        const bool flat = looked && !varies.load();
        const auto run = NCore::BandSchedule::pool().runBands(
            int(sy),
            [&](int y0, int y1) {
                AcrossRows sourceRow(source, c, 0, acrossToo ? &across : nullptr, sx);
                if (flat) {
                    std::fill(result.data(0, unsigned(y0), 0, c), result.data(0, unsigned(y1), 0, c), first);
                    return;
                }
                for (unsigned t = unsigned(y0); t < unsigned(y1); ++t)
                    shrinkDown(t, down, sx, sourceRow, result.data(0, t, 0, c));
            },
            {}, bandRows, NCore::BandSchedule::current().threads);
        if (!run) {
            // The channels given back are gone: the picture cannot be left as it was.
            if (givesBack && c > 0)
                throw std::runtime_error(run.error.empty() ? std::string("the shrink did not end")
                                                           : run.error);
            return false;
        }
        if (givesBack)
            NMedia::releasePages(picture.data() + std::size_t(c) * plane, plane);
    }
    // The picture let go is the next frame's spare.
    picture.swap(result);
    NMedia::SpareImages::release(made.release());
    return true;
}

ImageShrink::Rows ImageShrink::sourceRows(unsigned fromHeight, unsigned toHeight, unsigned first,
                                          unsigned last)
{
    if (first >= last || last > toHeight || toHeight > fromHeight || fromHeight == 0)
        return {};
    if (toHeight == fromHeight)
        return {first, last};
    const AverageSteps down = averageSteps(fromHeight, toHeight);
    return {down.steps[down.first[first]].s, down.steps[down.first[last] - 1].s + 1};
}

bool ImageShrink::shrinkRows(const ToolkitImage& part, unsigned top, unsigned fromHeight, int width,
                             int height, unsigned first, unsigned last, ToolkitImage& result)
{
    const unsigned w = part.width();
    if (part.is_empty() || part.depth() != 1 || width <= 0 || height <= 0 || unsigned(width) > w ||
        unsigned(height) > fromHeight ||
        uint64_t(w) * unsigned(width) > std::numeric_limits<unsigned>::max() ||
        uint64_t(fromHeight) * unsigned(height) > std::numeric_limits<unsigned>::max())
        return false;
    const unsigned sx = static_cast<unsigned>(width);
    const unsigned sy = static_cast<unsigned>(height);
    const Rows needed = sourceRows(fromHeight, sy, first, last);
    if (needed.first >= needed.last || needed.first < top || needed.last > top + unsigned(part.height()))
        return false;
    const AverageSteps across = sx != w ? averageSteps(w, sx) : AverageSteps();
    const AverageSteps down = sy != fromHeight ? averageSteps(fromHeight, sy) : AverageSteps();
    const unsigned channels = part.spectrum();
    result.assign(sx, last - first, 1, channels);
    const int bandRows = std::max(1, SamplesPerBand / int(std::max(1u, sx)));
    for (unsigned c = 0; c < channels; ++c) {
        const auto run = NCore::BandSchedule::pool().runBands(
            int(last - first),
            [&](int y0, int y1) {
                AcrossRows sourceRow(part, c, top, sx != w ? &across : nullptr, sx);
                for (unsigned t = first + unsigned(y0); t < first + unsigned(y1); ++t)
                    shrinkDown(t, down, sx, sourceRow, result.data(0, t - first, 0, c));
            },
            {}, bandRows, NCore::BandSchedule::current().threads);
        if (!run)
            return false;
    }
    return true;
}

} // namespace NImage
