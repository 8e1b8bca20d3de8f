#include "Media/PictureScaling.h"

#include "Core/BandSchedule.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/CompactFrame.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace NMedia {

namespace {

// The alpha channel of a picture of grey and alpha or of colour and alpha; -1 for none.
int alphaChannel(const ToolkitImage& image)
{
    if (image.spectrum() == 2)
        return 1;
    if (image.spectrum() == 4)
        return 3;
    return -1;
}

// The output rows [j0, j1) of one plane halved: each output value the mean of the 2 x 2 block it stands for,
// the block cut to what lies inside the plane at an odd last column or row.
void halvePlain(const float* plane, uint32_t width, uint32_t height, uint32_t j0, uint32_t j1, float* out)
{
    const uint32_t outWidth = PictureScaling::halvedSide(width, 1);
    const uint32_t pairs = width / 2;
    for (uint32_t j = j0; j < j1; ++j) {
        const float* a = plane + static_cast<std::size_t>(2 * j) * width;
        // A last odd row is its own partner: the pair's mean is then the row's.
        const float* b = 2 * j + 1 < height ? a + width : a;
        float* to = out + static_cast<std::size_t>(j) * outWidth;
        for (uint32_t i = 0; i < pairs; ++i)
            to[i] = (a[2 * i] + a[2 * i + 1] + b[2 * i] + b[2 * i + 1]) * 0.25f;
        if (width % 2 != 0)
            to[pairs] = (a[width - 1] + b[width - 1]) * 0.5f;
    }
}

// The same for a colour plane, its values weighted by the alpha plane's; a block without any alpha takes the
// plain mean.
void halveWeighted(const float* plane, const float* alpha, uint32_t width, uint32_t height, uint32_t j0,
                   uint32_t j1, float* out)
{
    const uint32_t outWidth = PictureScaling::halvedSide(width, 1);
    for (uint32_t j = j0; j < j1; ++j) {
        const std::size_t first = static_cast<std::size_t>(2 * j) * width;
        const std::size_t second = 2 * j + 1 < height ? first + width : first;
        float* to = out + static_cast<std::size_t>(j) * outWidth;
        for (uint32_t i = 0; i < outWidth; ++i) {
            const uint32_t x0 = 2 * i;
            const uint32_t x1 = std::min(x0 + 1, width - 1);
            const std::size_t at[4] = {first + x0, first + x1, second + x0, second + x1};
            float weight = 0.0f;
            float sum = 0.0f;
            float plain = 0.0f;
            for (const std::size_t p : at) {
                weight += alpha[p];
                sum += plane[p] * alpha[p];
                plain += plane[p];
            }
            to[i] = weight > 0.0f ? sum / weight : plain * 0.25f;
        }
    }
}

// Which source samples each output sample of one axis averages, and with what weights (summing to 1).
struct AxisWeights
{
    std::vector<uint32_t> first;
    std::vector<uint32_t> count;
    std::vector<std::size_t> offset;
    std::vector<float> weights;

    void add(uint32_t start, const float* values, uint32_t n)
    {
        first.push_back(start);
        count.push_back(n);
        offset.push_back(weights.size());
        weights.insert(weights.end(), values, values + n);
    }
};

// The share of a triangle of half-width `reach` (its area 1) that lies left of u, u taken from its centre.
double triangleBelow(double u, double reach)
{
    if (u <= -reach)
        return 0.0;
    if (u >= reach)
        return 1.0;
    const double away = reach - std::abs(u);
    const double outside = away * away / (2.0 * reach * reach);
    return u < 0.0 ? outside : 1.0 - outside;
}

// Shrinking, each output sample weighs the source samples by how much of a triangle centred on it (centres
// mapped onto centres), reaching one output sample each way, lies over each of them; growing, it lies
// between the two nearest source samples. Past the ends the end samples repeat.
AxisWeights axisWeights(uint32_t from, uint32_t to)
{
    AxisWeights axis;
    axis.first.reserve(to);
    axis.count.reserve(to);
    axis.offset.reserve(to);
    const double step = static_cast<double>(from) / to;
    const int64_t last = static_cast<int64_t>(from) - 1;
    std::vector<float> values;
    for (uint32_t i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * step - 0.5;
        if (to == from) {
            const float one = 1.0f;
            axis.add(i, &one, 1);
            continue;
        }
        if (to > from) {
            const double where = std::clamp(centre, 0.0, static_cast<double>(last));
            const auto start = static_cast<uint32_t>(where);
            const auto t = static_cast<float>(where - start);
            const float pair[2] = {1.0f - t, t};
            axis.add(start, pair, start + 1 < from && t > 0.0f ? 2 : 1);
            continue;
        }
        const auto low = static_cast<int64_t>(std::floor(centre - step + 0.5));
        const auto high = static_cast<int64_t>(std::ceil(centre + step - 0.5));
        const int64_t start = std::clamp<int64_t>(low, 0, last);
        const int64_t end = std::clamp<int64_t>(high, 0, last);
        values.assign(static_cast<std::size_t>(end - start + 1), 0.0f);
        for (int64_t k = low; k <= high; ++k) {
            const double share =
                triangleBelow(k + 0.5 - centre, step) - triangleBelow(k - 0.5 - centre, step);
            values[static_cast<std::size_t>(std::clamp(k, start, end) - start)] += static_cast<float>(share);
        }
        axis.add(static_cast<uint32_t>(start), values.data(), static_cast<uint32_t>(values.size()));
    }
    return axis;
}

// The source rows [first, last] of one plane resampled along, into rows (outWidth apart); each multiplied
// by the alpha plane's first where there is one, so that colour is weighted by it.
void resampleAcross(const float* plane, const float* alpha, uint32_t width, const AxisWeights& across,
                    uint32_t outWidth, uint32_t first, uint32_t last, std::vector<float>& line, float* rows)
{
    if (alpha)
        line.resize(width);
    for (uint32_t y = first; y <= last; ++y) {
        const float* from = plane + static_cast<std::size_t>(y) * width;
        if (alpha) {
            const float* a = alpha + static_cast<std::size_t>(y) * width;
            for (uint32_t x = 0; x < width; ++x)
                line[x] = from[x] * a[x];
            from = line.data();
        }
        float* to = rows + static_cast<std::size_t>(y - first) * outWidth;
        for (uint32_t i = 0; i < outWidth; ++i) {
            const float* w = across.weights.data() + across.offset[i];
            const float* at = from + across.first[i];
            float sum = 0.0f;
            for (uint32_t k = 0; k < across.count[i]; ++k)
                sum += w[k] * at[k];
            to[i] = sum;
        }
    }
}

// The output rows [j0, j1) of one plane from its rows resampled along, rows[0] being source row `first`.
void resampleDown(const float* rows, uint32_t first, const AxisWeights& down, uint32_t outWidth, uint32_t j0,
                  uint32_t j1, float* out)
{
    for (uint32_t j = j0; j < j1; ++j) {
        float* to = out + static_cast<std::size_t>(j) * outWidth;
        std::fill(to, to + outWidth, 0.0f);
        const float* w = down.weights.data() + down.offset[j];
        for (uint32_t k = 0; k < down.count[j]; ++k) {
            const float* from = rows + static_cast<std::size_t>(down.first[j] + k - first) * outWidth;
            const float weight = w[k];
            for (uint32_t i = 0; i < outWidth; ++i)
                to[i] += weight * from[i];
        }
    }
}

// Runs body(j0, j1) over the output rows [0, rows) in bands on the program's pool. Each output value is
// made by the same operations in the same order whatever band it falls in, so the result is the same to
// the last bit at any band and thread count. A small picture is made at once. What a band throws (its
// scratch rows not to be had) reaches the caller as a failed allocation. At most `most` threads take part
// where it is above 0.
template <class Body>
void inRowBands(uint32_t rows, std::size_t samplesPerRow, uint32_t bandRows, Body&& body, int most = 0)
{
    constexpr std::size_t kAtOnce = std::size_t(1) << 16;
    if (rows == 0)
        return;
    if (static_cast<std::size_t>(rows) * samplesPerRow <= kAtOnce) {
        body(0u, rows);
        return;
    }
    const auto settings = NCore::BandSchedule::current();
    const auto run = NCore::BandSchedule::pool().runBands(
        static_cast<int>(rows),
        [&](int y0, int y1) { body(static_cast<uint32_t>(y0), static_cast<uint32_t>(y1)); }, {},
        settings.bandRows > 0 ? settings.bandRows : static_cast<int>(bandRows),
        most > 0 && (settings.threads <= 0 || most < settings.threads) ? most : settings.threads);
    if (!run)
        throw std::bad_alloc();
}

} // namespace

uint32_t PictureScaling::halvedSide(uint64_t side, unsigned halvings)
{
    if (halvings >= 32)
        return side > 0 ? 1 : 0;
    const uint64_t divisor = uint64_t(1) << halvings;
    return static_cast<uint32_t>((side + divisor - 1) / divisor);
}

ToolkitImage* PictureScaling::halved(const ToolkitImage& source)
{
    const auto width = static_cast<uint32_t>(source.width());
    const auto height = static_cast<uint32_t>(source.height());
    const uint32_t outWidth = halvedSide(width, 1);
    const uint32_t outHeight = halvedSide(height, 1);
    ToolkitImage* result = newToolkitImage(outWidth, outHeight, static_cast<unsigned>(source.depth()),
                                           static_cast<unsigned>(source.spectrum()));
    if (source.is_empty())
        return result;
    std::unique_ptr<ToolkitImage> made(result);
    const int alpha = alphaChannel(source);
    const auto planes =
        static_cast<std::size_t>(source.spectrum()) * static_cast<std::size_t>(source.depth());
    // A band of at least 16 output rows, so that a small picture does not cut into bands too many.
    inRowBands(outHeight, outWidth * planes, std::max(16u, outHeight / 64), [&](uint32_t j0, uint32_t j1) {
        for (int c = 0; c < source.spectrum(); ++c)
            for (int z = 0; z < source.depth(); ++z) {
                const float* plane = source.data(0, 0, z, c);
                float* out = made->data(0, 0, z, c);
                if (alpha >= 0 && c != alpha)
                    halveWeighted(plane, source.data(0, 0, z, alpha), width, height, j0, j1, out);
                else
                    halvePlain(plane, width, height, j0, j1, out);
            }
    });
    return made.release();
}

ToolkitImage* PictureScaling::halved(const CompactFrame& source)
{
    const auto width = static_cast<uint32_t>(source.getWidth());
    const auto height = static_cast<uint32_t>(source.getHeight());
    const auto spectrum = static_cast<unsigned>(source.getSpectrum());
    const uint32_t outWidth = halvedSide(width, 1);
    const uint32_t outHeight = halvedSide(height, 1);
    ToolkitImage* result = newToolkitImage(outWidth, outHeight, 1, spectrum);
    if (width == 0 || height == 0 || spectrum == 0)
        return result;
    std::unique_ptr<ToolkitImage> made(result);
    const int alpha = spectrum == 2 ? 1 : spectrum == 4 ? 3 : -1;
    inRowBands(outHeight, std::size_t(outWidth) * spectrum, std::max(16u, outHeight / 64),
               [&](uint32_t j0, uint32_t j1) {
                   // The source rows that output rows [j0, j1) read, every channel, as a picture of its own
                   // whose top is row 2 j0: halved there, they give the values the whole picture's floats
                   // give.
                   const uint32_t top = 2 * j0;
                   const uint32_t rows = std::min(2 * j1, height) - top;
                   const std::size_t planeSize = std::size_t(width) * rows;
                   std::vector<float> band(planeSize * spectrum);
                   for (unsigned c = 0; c < spectrum; ++c)
                       for (uint32_t y = 0; y < rows; ++y)
                           source.rowInto(c, top + y, 0, width,
                                          band.data() + c * planeSize + std::size_t(y) * width);
                   for (unsigned c = 0; c < spectrum; ++c) {
                       const float* plane = band.data() + c * planeSize;
                       float* out = made->data(0, static_cast<int>(j0), 0, static_cast<int>(c));
                       if (alpha >= 0 && static_cast<int>(c) != alpha)
                           halveWeighted(plane, band.data() + std::size_t(alpha) * planeSize, width, rows, 0,
                                         j1 - j0, out);
                       else
                           halvePlain(plane, width, rows, 0, j1 - j0, out);
                   }
               });
    return made.release();
}

// Everything a resampling reads: its source, the weights of both axes and the result being made.
struct PictureScaling::Resampling::Plan
{
    const ToolkitImage& source;
    std::unique_ptr<ToolkitImage> made;
    AxisWeights across;
    AxisWeights down;
    int alpha = -1;
    // The output rows made so far, from the top.
    uint32_t done = 0;

    Plan(const ToolkitImage& from, uint32_t width, uint32_t height)
        : source(from), made(newToolkitImage(width, height, static_cast<unsigned>(from.depth()),
                                             static_cast<unsigned>(from.spectrum()))),
          across(axisWeights(static_cast<uint32_t>(from.width()), width)),
          down(axisWeights(static_cast<uint32_t>(from.height()), height)), alpha(alphaChannel(from))
    {
    }

    // The last source row that output row j reads.
    uint32_t lastRowOf(uint32_t j) const { return down.first[j] + down.count[j] - 1; }

    // Output rows [j0, j1) of every plane.
    void band(uint32_t j0, uint32_t j1)
    {
        const auto width = static_cast<uint32_t>(made->width());
        const auto sourceWidth = static_cast<uint32_t>(source.width());
        const auto depth = static_cast<unsigned>(source.depth());
        const auto spectrum = static_cast<unsigned>(source.spectrum());
        // Each band resamples along the source rows its output rows reach, which bands side by side share.
        const uint32_t first = down.first[j0];
        uint32_t last = first;
        for (uint32_t j = j0; j < j1; ++j)
            last = std::max(last, lastRowOf(j));
        std::vector<float> rows(static_cast<std::size_t>(last - first + 1) * width);
        std::vector<float> line;
        for (unsigned z = 0; z < depth; ++z) {
            // Alpha first, so that the colour, weighted by it along the way, can be divided by it again.
            for (unsigned n = 0; n < spectrum; ++n) {
                const int c = alpha >= 0 ? static_cast<int>((n + static_cast<unsigned>(alpha)) % spectrum)
                                         : static_cast<int>(n);
                const bool weighted = alpha >= 0 && c != alpha;
                const float* a = weighted ? source.data(0, 0, z, alpha) : nullptr;
                resampleAcross(source.data(0, 0, z, c), a, sourceWidth, across, width, first, last, line,
                               rows.data());
                float* out = made->data(0, 0, z, c);
                resampleDown(rows.data(), first, down, width, j0, j1, out);
                if (!weighted)
                    continue;
                const float* resampledAlpha = made->data(0, 0, z, alpha);
                for (std::size_t p = std::size_t(j0) * width; p < std::size_t(j1) * width; ++p)
                    out[p] = resampledAlpha[p] > 0.0f ? out[p] / resampledAlpha[p] : 0.0f;
            }
        }
    }
};

PictureScaling::Resampling::Resampling(const ToolkitImage& source, uint32_t width, uint32_t height)
    : m_plan(std::make_unique<Plan>(source, width, height))
{
}

PictureScaling::Resampling::~Resampling() = default;

void PictureScaling::Resampling::upTo(uint32_t sourceRows, int threads)
{
    Plan& plan = *m_plan;
    const auto height = static_cast<uint32_t>(plan.made->height());
    uint32_t ready = plan.done;
    while (ready < height && plan.lastRowOf(ready) < sourceRows)
        ++ready;
    if (ready == plan.done)
        return;
    const uint32_t from = plan.done;
    const auto width = static_cast<std::size_t>(plan.made->width());
    const auto planes = static_cast<std::size_t>(plan.source.spectrum()) * plan.source.depth();
    // A band of at least 8 rows keeps what bands side by side resample twice small.
    inRowBands(
        ready - from, width * planes, std::max(8u, height / 64),
        [&](uint32_t j0, uint32_t j1) { plan.band(from + j0, from + j1); }, threads);
    plan.done = ready;
}

ToolkitImage* PictureScaling::Resampling::take()
{
    return m_plan->made.release();
}

ToolkitImage* PictureScaling::resampled(const ToolkitImage& source, uint32_t width, uint32_t height)
{
    const auto sourceWidth = static_cast<uint32_t>(source.width());
    const auto sourceHeight = static_cast<uint32_t>(source.height());
    if (source.is_empty() || width == 0 || height == 0 || (sourceWidth == width && sourceHeight == height)) {
        ToolkitImage* result = newToolkitImage(width, height, static_cast<unsigned>(source.depth()),
                                               static_cast<unsigned>(source.spectrum()));
        if (!source.is_empty() && width != 0 && height != 0)
            std::memcpy(result->data(), source.data(), source.size() * sizeof(float));
        return result;
    }
    Resampling resampling(source, width, height);
    resampling.upTo(sourceHeight);
    return resampling.take();
}

} // namespace NMedia
