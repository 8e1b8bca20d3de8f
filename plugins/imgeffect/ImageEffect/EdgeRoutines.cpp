#include "ImageEffect/EdgeRoutines.h"

#include "ImageEffect/GradientPass.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NImage {

namespace {

// The toolkit's histogram equalisation over [low, high], with the values outside that range left as they
// are; a range of one value equalises nothing. Positions are worked out in double so that a value far
// outside a narrow range never becomes an index out of the integers' range.
void equalizeWithin(ToolkitImage& image, unsigned levels, float low, float high, unsigned copies = 1)
{
    if (!(high > low) || levels == 0 || image.is_empty())
        return;
    auto histogram = image.get_histogram(levels, low, high);
    if (copies > 1)
        histogram *= copies;
    cimg_ulong cumulated = 0;
    cimg_forX(histogram, k)
    {
        cumulated += histogram[k];
        histogram[k] = cumulated;
    }
    if (cumulated == 0)
        cumulated = 1;
    const double span = double(high) - double(low);
    cimg_for(image, value, float)
    {
        const double position = (double(*value) - double(low)) * (levels - 1.0) / span;
        if (position > -1.0 && position < double(levels))
            *value =
                static_cast<float>(double(low) + span * double(histogram[int(position)]) / double(cumulated));
    }
}

// The toolkit's sign and minmod, zero for zero and for slopes of opposite signs.
inline float signOf(float value)
{
    return value < 0.0f ? -1.0f : (value > 0.0f ? 1.0f : 0.0f);
}

inline float minmod(float a, float b)
{
    return a * b <= 0.0f ? 0.0f : (a > 0.0f ? (a < b ? a : b) : (a < b ? b : a));
}

// The dominant direction (u, v) of the symmetric tensor (a b; b d) and the weight of the move there, from
// the closed form of its eigenvalues in double, as the toolkit works them out.
inline void directionOf(float a, float b, float d, float exponent, float& u, float& v, float& weight)
{
    const double da = a;
    const double db = b;
    const double dd = d;
    const double e = da + dd;
    const double f = std::sqrt(std::max(e * e - 4 * (da * dd - db * db), 0.0));
    const double l1 = 0.5 * (e - f);
    const double l2 = 0.5 * (e + f);
    const double n = std::sqrt((l2 - da) * (l2 - da) + db * db);
    float larger = static_cast<float>(l2);
    float smaller = static_cast<float>(l1);
    if (n > 0) {
        u = static_cast<float>(db / n);
        v = static_cast<float>((l2 - da) / n);
    } else {
        u = 1.0f;
        v = 0.0f;
    }
    larger = larger < 0.0f ? 0.0f : larger;
    smaller = smaller < 0.0f ? 0.0f : smaller;
    weight = 1.0f - std::pow(1.0f + larger + smaller, exponent);
}

} // namespace

bool shockSharpen(EffectFrame& frame, FramePlanes& planes, float amplitude, float edge)
{
    if (planes.empty())
        return true;
    Range range;
    if (!frame.rangeOf(planes, range))
        return false;
    const int width = planes.width();
    const int height = planes.height();
    const int count = planes.count();
    FramePlanes velocity = frame.newPlanes(count);
    std::vector<float> largest(static_cast<std::size_t>(height), 0.0f);
    const float exponent = -(edge / 2);
    // The tensor of a pixel sums its planes in their order, so that it is the toolkit's to the last bit.
    const bool ran =
        frame.runBands(height, frame.bandRows(), [&](int first, int last, EffectFrame::BandPoll& poll) {
            std::vector<float> us(static_cast<std::size_t>(width));
            std::vector<float> vs(us.size());
            std::vector<float> weights(us.size());
            for (int y = first; y < last; ++y) {
                if (poll.stopped())
                    return;
                float rowLargest = 0.0f;
                const int above = y > 0 ? y - 1 : 0;
                const int below = y < height - 1 ? y + 1 : height - 1;
                for (int x = 0; x < width; ++x) {
                    const int left = x > 0 ? x - 1 : 0;
                    const int right = x < width - 1 ? x + 1 : width - 1;
                    float a = 0.0f;
                    float b = 0.0f;
                    float d = 0.0f;
                    for (int c = 0; c < count; ++c) {
                        const float* row = planes.row(c, y);
                        const float ix = (row[right] - row[left]) / 2;
                        const float iy = (planes.row(c, below)[x] - planes.row(c, above)[x]) / 2;
                        a += ix * ix;
                        b += ix * iy;
                        d += iy * iy;
                    }
                    directionOf(a, b, d, exponent, us[std::size_t(x)], vs[std::size_t(x)],
                                weights[std::size_t(x)]);
                }
                for (int c = 0; c < count; ++c) {
                    const float* up = planes.row(c, above);
                    const float* row = planes.row(c, y);
                    const float* down = planes.row(c, below);
                    float* out = velocity.row(c, y);
                    for (int x = 0; x < width; ++x) {
                        const int left = x > 0 ? x - 1 : 0;
                        const int right = x < width - 1 ? x + 1 : width - 1;
                        const float u = us[std::size_t(x)];
                        const float v = vs[std::size_t(x)];
                        const float here = row[x];
                        const float ixx = row[right] + row[left] - 2 * here;
                        const float ixy = (down[right] + up[left] - up[right] - down[left]) / 4;
                        const float iyy = down[x] + up[x] - 2 * here;
                        const float ixf = row[right] - here;
                        const float ixb = here - row[left];
                        const float iyf = down[x] - here;
                        const float iyb = here - up[x];
                        const float itt = u * u * ixx + v * v * iyy + 2 * u * v * ixy;
                        const float it = u * minmod(ixf, ixb) + v * minmod(iyf, iyb);
                        const float move = -weights[std::size_t(x)] * signOf(itt) * std::abs(it);
                        out[x] = move;
                        if (move > rowLargest)
                            rowLargest = move;
                        else if (-move > rowLargest)
                            rowLargest = -move;
                    }
                }
                largest[static_cast<std::size_t>(y)] = rowLargest;
            }
        });
    if (!ran)
        return false;
    const float top = *std::max_element(largest.begin(), largest.end());
    if (top <= 0.0f)
        return true;
    const float scale = amplitude / top;
    return frame.rowsOf(planes, [&](const RowSpan& span) {
        for (int c = 0; c < span.count; ++c) {
            const float* moves = velocity.row(c, span.y) + span.x;
            float* values = span[c];
            for (int i = 0; i < span.width; ++i) {
                const float moved = moves[i] * scale + values[i];
                values[i] = moved < range.low ? range.low : (moved > range.high ? range.high : moved);
            }
        }
    });
}

void getGradientMagnitude(const ToolkitImage& image, ToolkitImage& out)
{
    out.assign(image.width(), image.height(), image.depth(), image.spectrum());
    if (image.is_empty())
        return;
    const auto gradients = image.get_gradient("xy", 3);
    cimg_forXYZ(out, x, y, z)
    {
        double sum = 0.0;
        for (int c = 0; c < image.spectrum(); ++c) {
            const double gx = gradients[0](x, y, z, c);
            const double gy = gradients[1](x, y, z, c);
            sum += gx * gx + gy * gy;
        }
        const float magnitude = std::sqrt(static_cast<float>(sum));
        for (int c = 0; c < out.spectrum(); ++c)
            out(x, y, z, c) = magnitude;
    }
}

void gradientMagnitude(ToolkitImage& image)
{
    ToolkitImage magnitude;
    getGradientMagnitude(image, magnitude);
    magnitude.move_to(image);
}

bool cartoonStrokeMask(EffectFrame& frame, const FramePlanes& colour, ToolkitImage& mask, float sigma,
                       float threshold, bool invert, float low, float high)
{
    mask.assign(colour.width(), colour.height(), 1, 1);
    if (mask.is_empty())
        return true;
    FramePlanes plane = FramePlanes::viewOf(mask, 0, 1);
    Range range;
    if (!gradientLength(frame, colour, plane, 0.0f) || !frame.blur(plane, sigma, nullptr, &range))
        return false;
    const float strongest = 0.5f * 255.0f * std::sqrt(float(colour.count()));
    const float level = strongest * threshold;
    if (!frame.rowsOf(plane, [level](const RowSpan& row) {
            forEachSample(row, [level](float value) { return value >= level && value > 0.0f ? 1.0f : 0.0f; });
        }))
        return false;
    mask.distance(0.0f, 2);
    // The toolkit's mask counts every sample once for each colour channel it stands for.
    equalizeWithin(mask, 256, range.low, range.high, static_cast<unsigned>(colour.count()));
    if (invert)
        invertValues(mask, range.high);
    float lowest = 0.0f;
    const float highest = mask.max_min(lowest);
    mask.cut(lowest + (highest - lowest) * low, lowest + (highest - lowest) * high);
    return true;
}

ToolkitImage& cartoonEdgeMask(ToolkitImage& image, float sigma, float threshold, bool invert, float low,
                              float high)
{
    if (image.is_empty())
        return image;
    gradientMagnitude(image);
    blurImage(image, sigma, false);
    float smallest = 0.0f;
    const float largest = image.max_min(smallest);
    // A share of the strongest edge there is, not of this picture's own range: a picture without edges
    // then has none, where its faintest change would count as one. The strongest is a step from 0 to 255
    // in every channel, of which the central differences see half; where nothing changes is never an edge.
    const float strongest = 0.5f * 255.0f * std::sqrt(float(image.spectrum()));
    const float level = strongest * threshold;
    cimg_for(image, value, float)* value = *value >= level && *value > 0.0f ? 1.0f : 0.0f;
    image.distance(0.0f, 2);
    equalizeWithin(image, 256, smallest, largest);
    if (invert)
        invertValues(image, largest);
    float lowest = 0.0f;
    const float highest = image.max_min(lowest);
    return image.cut(lowest + (highest - lowest) * low, lowest + (highest - lowest) * high);
}

} // namespace NImage
