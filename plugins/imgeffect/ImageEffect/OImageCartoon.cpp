#include "ImageEffect/OImageCartoon.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientPass.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageCartoon, "MImageFilter", OImageCartoon_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Cartoon", "Cartoon");)

namespace {

// The toolkit's stretch of every plane together onto 0 … 255, which keeps a picture of one value as it is.
StretchStage fullRangeOf(const Range& range)
{
    return range.low == range.high ? StretchStage{} : StretchStage{range, Range{0.0f, 255.0f}};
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

// The moves of one row of the shock sharpening into velocity, and the largest of them in size.
float shockMovesOfRow(const FramePlanes& planes, FramePlanes& velocity, int y, float exponent,
                      std::vector<float>& us, std::vector<float>& vs, std::vector<float>& weights)
{
    const int width = planes.width();
    const int height = planes.height();
    const int count = planes.count();
    float rowLargest = 0.0f;
    const int above = y > 0 ? y - 1 : 0;
    const int below = y < height - 1 ? y + 1 : height - 1;
    // The tensor of a pixel sums its planes in their order, so that it is the toolkit's to the last bit.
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
        directionOf(a, b, d, exponent, us[std::size_t(x)], vs[std::size_t(x)], weights[std::size_t(x)]);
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
    return rowLargest;
}

// The colours smoothed, shock-sharpened, cut to 0 … 255 and stretched onto all of it; stretched gets the
// range they span then.
bool simplifyCartoonColours(EffectFrame& frame, FramePlanes& picture, float smoothing, float sharpening,
                            Range& stretched)
{
    Range clamped;
    if (!frame.blur(picture, smoothing) || !OImageCartoon::shockSharpen(frame, picture, sharpening, 1.0f) ||
        !frame.rowsWithRange(picture, clamped, [](const RowSpan& row) {
            forEachSample(
                row, [](float value) { return value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value); });
        }))
        return false;
    const StretchStage stretch = fullRangeOf(clamped);
    return frame.rowsWithRange(picture, stretched, [&](const RowSpan& row) {
        if (!stretch.isNeutral())
            stretch.apply(row);
    });
}

// The strokes of the cartoon, one plane (every colour channel of them is the same).
struct CartoonStrokes
{
    ToolkitImage mask;
    FramePlanes plane;
    // Whether there are any to draw, and the range the last smoothing left them in.
    bool drawn = false;
    Range range;
};

// The stroke mask of the colour planes: their edge strength smoothed by sigma, kept from the threshold on (a
// fraction of the strength of a step from black to white in every channel), thickened by its distance to the
// nearest non-edge, equalised, inverted on request and held within the low and high fractions of the
// result's range. The edge strength and its smoothing run in bands, the rest on the plane. A picture without
// edges, or of nothing but edges, gives a mask of one value.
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
    OImageCartoon::equalizeWithin(mask, 256, range.low, range.high, static_cast<unsigned>(colour.count()));
    if (invert)
        invertValues(mask, range.high);
    float lowest = 0.0f;
    const float highest = mask.max_min(lowest);
    mask.cut(lowest + (highest - lowest) * low, lowest + (highest - lowest) * high);
    return true;
}

// The strokes of the colours, line pixels thick: the mask stretched onto 0 … 1, smoothed by the line, kept
// from 0.9 on and smoothed by one pixel. None for a line of about 0 or a mask of one value, which has no
// outline to draw: stretched, it would turn the picture black.
bool drawCartoonStrokes(EffectFrame& frame, const FramePlanes& colour, double line, float threshold,
                        CartoonStrokes& strokes)
{
    if (aboutZero(line))
        return true;
    if (!cartoonStrokeMask(frame, colour, strokes.mask, 0.5f, threshold, true, 0.3f, 0.7f))
        return false;
    strokes.plane = FramePlanes::viewOf(strokes.mask, 0, 1);
    Range maskRange;
    if (!frame.rangeOf(strokes.plane, maskRange))
        return false;
    strokes.drawn = maskRange.low != maskRange.high;
    if (!strokes.drawn)
        return true;
    return frame.pointsOn(strokes.plane, StretchStage{maskRange, Range{0.0f, 1.0f}}) &&
           frame.blur(strokes.plane, static_cast<float>(line)) &&
           frame.rowsOf(strokes.plane,
                        [](const RowSpan& row) {
                            forEachSample(row, [](float value) { return value >= 0.9f ? 1.0f : 0.0f; });
                        }) &&
           frame.blur(strokes.plane, 1.0f, nullptr, &strokes.range);
}

// The colours quantised to levels over the range the stretch left; quantized gets the range after.
bool quantizeCartoonColours(EffectFrame& frame, FramePlanes& picture, const Range& stretched, unsigned levels,
                            Range& quantized)
{
    const QuantizeStage quantize{stretched, levels};
    return frame.rowsWithRange(picture, quantized, [&](const RowSpan& row) {
        if (!quantize.isNeutral())
            quantize.apply(row);
    });
}

// The quantised colours stretched back onto 0 … 255 and multiplied by the strokes stretched onto 0 … 255
// too; strokes all over or nowhere keep their meaning, black or white, unstretched.
bool outlineCartoon(EffectFrame& frame, FramePlanes& picture, const Range& quantized, CartoonStrokes& strokes)
{
    const StretchStage spread = fullRangeOf(quantized);
    const bool flatStrokes = strokes.range.low == strokes.range.high;
    const StretchStage strokeSpread{strokes.range, Range{0.0f, 255.0f}};
    return frame.rowsOf(picture, [&](const RowSpan& row) {
        if (!spread.isNeutral())
            spread.apply(row);
        if (!strokes.drawn)
            return;
        float* const stroke = strokes.plane.row(0, row.y) + row.x;
        if (flatStrokes)
            forEachSample(strokes.plane.span(row.x, row.y, row.width), [](float s) { return s * 255.0f; });
        else if (!strokeSpread.isNeutral())
            strokeSpread.apply(strokes.plane.span(row.x, row.y, row.width));
        for (int c = 0; c < row.count; ++c)
            for (int i = 0; i < row.width; ++i)
                row[c][i] = row[c][i] * (stroke[i] / 255.0f);
    });
}

} // namespace

bool OImageCartoon::shockSharpen(EffectFrame& frame, FramePlanes& planes, float amplitude, float edge)
{
    if (planes.empty())
        return true;
    Range range;
    if (!frame.rangeOf(planes, range))
        return false;
    const int height = planes.height();
    FramePlanes velocity = frame.newPlanes(planes.count());
    std::vector<float> largest(static_cast<std::size_t>(height), 0.0f);
    const float exponent = -(edge / 2);
    const bool ran =
        frame.runBands(height, frame.bandRows(), [&](int first, int last, EffectFrame::BandPoll& poll) {
            std::vector<float> us(static_cast<std::size_t>(planes.width()));
            std::vector<float> vs(us.size());
            std::vector<float> weights(us.size());
            for (int y = first; y < last; ++y) {
                if (poll.stopped())
                    return;
                largest[static_cast<std::size_t>(y)] =
                    shockMovesOfRow(planes, velocity, y, exponent, us, vs, weights);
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

// Positions are worked out in double so that a value far outside a narrow range never becomes an index out
// of the integers' range.
void OImageCartoon::equalizeWithin(ToolkitImage& image, unsigned levels, float low, float high,
                                   unsigned copies)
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

bool OImageCartoon::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto width = static_cast<float>(frame.width());
        const auto levels = static_cast<unsigned>(std::max<int64_t>(1, p.Quantize));
        FramePlanes& picture = frame.picture();
        // The strokes are drawn from the stretched colours, which are then quantised over the range the
        // stretch left.
        Range stretched;
        CartoonStrokes strokes;
        Range quantized;
        return simplifyCartoonColours(frame, picture, static_cast<float>(p.Smoothness / 100.0 * width),
                                      static_cast<float>(p.Sharpness / 100.0 * width), stretched) &&
               drawCartoonStrokes(frame, picture, p.Thickness / 100.0 * width,
                                  static_cast<float>(p.Threshold / 100.0), strokes) &&
               quantizeCartoonColours(frame, picture, stretched, levels, quantized) &&
               outlineCartoon(frame, picture, quantized, strokes);
    });
}

} // namespace NImage
