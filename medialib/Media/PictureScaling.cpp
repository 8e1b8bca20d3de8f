#include "Media/PictureScaling.h"

#include "Media/Codecs/DecodedImage.h"
#include "Media/ImageToolkit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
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

std::size_t planeSize(const ToolkitImage& image)
{
    return static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
}

// Rows of one plane halved: each output value the mean of the 2 x 2 block it stands for, the block cut
// to what lies inside the plane at an odd last column or row.
void halvePlain(const float* plane, uint32_t width, uint32_t height, float* out)
{
    const uint32_t outWidth = PictureScaling::halvedSide(width, 1);
    const uint32_t outHeight = PictureScaling::halvedSide(height, 1);
    const uint32_t pairs = width / 2;
    for (uint32_t j = 0; j < outHeight; ++j) {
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
void halveWeighted(const float* plane, const float* alpha, uint32_t width, uint32_t height, float* out)
{
    const uint32_t outWidth = PictureScaling::halvedSide(width, 1);
    const uint32_t outHeight = PictureScaling::halvedSide(height, 1);
    for (uint32_t j = 0; j < outHeight; ++j) {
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

// One plane of width x height resampled to outWidth x outHeight: along the rows, then down the columns.
void resamplePlane(const float* plane, uint32_t width, uint32_t height, const AxisWeights& across,
                   const AxisWeights& down, uint32_t outWidth, uint32_t outHeight, std::vector<float>& rows,
                   float* out)
{
    rows.resize(static_cast<std::size_t>(outWidth) * height);
    for (uint32_t y = 0; y < height; ++y) {
        const float* line = plane + static_cast<std::size_t>(y) * width;
        float* to = rows.data() + static_cast<std::size_t>(y) * outWidth;
        for (uint32_t i = 0; i < outWidth; ++i) {
            const float* w = across.weights.data() + across.offset[i];
            const float* from = line + across.first[i];
            float sum = 0.0f;
            for (uint32_t k = 0; k < across.count[i]; ++k)
                sum += w[k] * from[k];
            to[i] = sum;
        }
    }
    for (uint32_t j = 0; j < outHeight; ++j) {
        float* to = out + static_cast<std::size_t>(j) * outWidth;
        std::fill(to, to + outWidth, 0.0f);
        const float* w = down.weights.data() + down.offset[j];
        for (uint32_t k = 0; k < down.count[j]; ++k) {
            const float* from = rows.data() + static_cast<std::size_t>(down.first[j] + k) * outWidth;
            const float weight = w[k];
            for (uint32_t i = 0; i < outWidth; ++i)
                to[i] += weight * from[i];
        }
    }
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
    const int alpha = alphaChannel(source);
    for (int c = 0; c < source.spectrum(); ++c)
        for (int z = 0; z < source.depth(); ++z) {
            const float* plane = source.data(0, 0, z, c);
            float* out = result->data(0, 0, z, c);
            if (alpha >= 0 && c != alpha)
                halveWeighted(plane, source.data(0, 0, z, alpha), width, height, out);
            else
                halvePlain(plane, width, height, out);
        }
    return result;
}

ToolkitImage* PictureScaling::resampled(const ToolkitImage& source, uint32_t width, uint32_t height)
{
    const auto depth = static_cast<unsigned>(source.depth());
    const auto spectrum = static_cast<unsigned>(source.spectrum());
    ToolkitImage* result = newToolkitImage(width, height, depth, spectrum);
    if (source.is_empty() || width == 0 || height == 0)
        return result;
    const auto sourceWidth = static_cast<uint32_t>(source.width());
    const auto sourceHeight = static_cast<uint32_t>(source.height());
    if (sourceWidth == width && sourceHeight == height) {
        std::memcpy(result->data(), source.data(), source.size() * sizeof(float));
        return result;
    }
    const int alpha = alphaChannel(source);
    // Colour weighted by alpha: the colour planes premultiplied, resampled, and divided again.
    std::unique_ptr<ToolkitImage> premultiplied;
    const ToolkitImage* from = &source;
    if (alpha >= 0) {
        premultiplied = std::make_unique<ToolkitImage>(source, false);
        for (int z = 0; z < source.depth(); ++z) {
            const float* a = source.data(0, 0, z, alpha);
            for (int c = 0; c < alpha; ++c) {
                float* values = premultiplied->data(0, 0, z, c);
                for (std::size_t p = 0; p < planeSize(source); ++p)
                    values[p] *= a[p];
            }
        }
        from = premultiplied.get();
    }
    const AxisWeights across = axisWeights(sourceWidth, width);
    const AxisWeights down = axisWeights(sourceHeight, height);
    std::vector<float> rows;
    for (unsigned c = 0; c < spectrum; ++c)
        for (unsigned z = 0; z < depth; ++z)
            resamplePlane(from->data(0, 0, z, c), sourceWidth, sourceHeight, across, down, width, height,
                          rows, result->data(0, 0, z, c));
    if (alpha >= 0)
        for (unsigned z = 0; z < depth; ++z) {
            const float* a = result->data(0, 0, z, alpha);
            for (int c = 0; c < alpha; ++c) {
                float* values = result->data(0, 0, z, c);
                for (std::size_t p = 0; p < planeSize(*result); ++p)
                    values[p] = a[p] > 0.0f ? values[p] / a[p] : 0.0f;
            }
        }
    return result;
}

} // namespace NMedia
