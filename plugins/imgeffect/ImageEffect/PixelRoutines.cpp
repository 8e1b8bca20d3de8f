/*
 * Fills, contrast, inversion, spill removal and noise, each a loop over the samples of a toolkit
 * image. adjustContrast picks the direction by sign and hands a positive amount to
 * increaseContrast or decreaseContrast; both rest on curveEnds, the raise through raisedCurve,
 * which also settles its gain. ContrastStage calls curveEnds and raisedCurve too, so a change to
 * either moves both forms of the contrast. Contrast and spill removal clamp their results to 0 …
 * 255; fills, inversion and noise do not.
 */
#include "ImageEffect/PixelRoutines.h"

#include "Core/FloatingPoint.h"
#include "ImageEffect/BlendModes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace NImage {

namespace {

// The order of the arguments matters: std::max(0.0, value) returns its first argument when value
// is NaN, so a NaN becomes 0.
float clamped(double value)
{
    return static_cast<float>(std::min(255.0, std::max(0.0, value)));
}

} // namespace

// With k = 10 and b = 0.5 the ends are 1 / (1 + e^5) = 0.0067 and 1 / (1 + e^-5) = 0.9933; with k
// = 2 they draw in to 0.269 and 0.731.
void curveEnds(float k, float b, float& s0, float& s1)
{
    s0 = static_cast<float>(1.0 / (1.0 + std::exp(double(k) * double(b))));
    s1 = static_cast<float>(1.0 / (1.0 + std::exp(double(k) * (double(b) - 1.0))));
}

void fillColor(ToolkitImage& image, const NCore::RGBColor& colour, const ToolkitImage* alphaSource)
{
    const int channels = image.spectrum();
    const float values[4] = {static_cast<float>(colour.red), static_cast<float>(colour.green),
                             static_cast<float>(colour.blue), static_cast<float>(colour.alpha)};
    if (alphaSource) {
        if (channels != 3 && channels != 4)
            return;
        // With three channels the alpha source is never read, so its size is checked only for
        // four. A larger source passes, and is read at the image's own coordinates.
        const bool withAlpha = channels == 4;
        if (withAlpha && (alphaSource->width() < image.width() || alphaSource->height() < image.height() ||
                          alphaSource->depth() < image.depth() || alphaSource->is_empty()))
            return;
        cimg_forXYZ(image, x, y, z)
        {
            for (int c = 0; c < 3; ++c)
                image(x, y, z, c) = values[c];
            if (withAlpha)
                image(x, y, z, 3) = static_cast<float>(double((*alphaSource)(x, y, z, 0)) * colour.alpha);
        }
        return;
    }
    if (channels < 1 || channels > 4)
        return;
    // A shared channel is a view of the image's own memory, so fill writes straight into the
    // image.
    for (int c = 0; c < channels; ++c)
        image.get_shared_channel(c).fill(values[c]);
}

void adjustContrast(ToolkitImage& image, float contrast, float midpoint)
{
    if (NCore::FloatingPoint::DoubleAlmostEqual(double(contrast), 0.0, 0.001, 0.001))
        return;
    // decreaseContrast takes a positive strength, hence the change of sign.
    if (contrast < 0.0f)
        decreaseContrast(image, -contrast, midpoint);
    else
        increaseContrast(image, contrast, midpoint);
}

// A negative or NaN contrast also ends at a gain of 0.1, because its span d is not above 0. False
// comes back for a midpoint so far out that both ends round alike even then: at -10000 both are 1.
bool raisedCurve(float contrast, float midpoint, float& k, float& s0, float& d)
{
    k = contrast;
    if (k >= 0.0f && k < std::numeric_limits<float>::min())
        k = 0.1f;
    float s1 = 0.0f;
    curveEnds(k, midpoint, s0, s1);
    d = s1 - s0;
    // A gain so small that both ends round to one float would divide by zero.
    if (!(d > 0.0f) || !std::isfinite(d)) {
        k = 0.1f;
        curveEnds(k, midpoint, s0, s1);
        d = s1 - s0;
    }
    return d > 0.0f;
}

// With a contrast of 10 and a midpoint of 0.5, a value of 64 gives u = 0.251 and a curve of
// 0.0766; less s0 = 0.0067 and over d = 0.9866 that is 0.0708, so about 18 is stored.
void increaseContrast(ToolkitImage& image, float contrast, float midpoint)
{
    float k = 0.0f;
    float s0 = 0.0f;
    float d = 0.0f;
    if (!raisedCurve(contrast, midpoint, k, s0, d))
        return;
    cimg_for(image, value, float)
    {
        const double u = double(*value) / 255.0;
        const double curve = 1.0 / (1.0 + std::exp(double(k) * (double(midpoint) - u)));
        *value = clamped(static_cast<float>((curve - double(s0)) * 255.0 / double(d)));
    }
}

void decreaseContrast(ToolkitImage& image, float strength, float midpoint)
{
    // An infinite strength with a midpoint of 0 or 1 would multiply infinity by 0 and give a NaN
    // end.
    if (!std::isfinite(strength))
        return;
    float s0 = 0.0f;
    float s1 = 0.0f;
    curveEnds(strength, midpoint, s0, s1);
    if (!std::isfinite(s0) || !std::isfinite(s1))
        return;
    const float range = s1 - s0;
    // A strength of 2 about 0.5 has s0 = 0.269 and range = 0.462, so 0 becomes about 68.6 and 255
    // about 186.4.
    cimg_for(image, value, float)* value = clamped((double(range * *value) / 255.0 + double(s0)) * 255.0);
}

ToolkitImage& makeColorPixel(ToolkitImage& image, const NCore::RGBColor& colour)
{
    // Whatever size and samples the image had are dropped here; the components are then stored
    // unscaled.
    image.assign(1, 1, 1, 4);
    image(0, 0, 0, 0) = static_cast<float>(colour.red);
    image(0, 0, 0, 1) = static_cast<float>(colour.green);
    image(0, 0, 0, 2) = static_cast<float>(colour.blue);
    image(0, 0, 0, 3) = static_cast<float>(colour.alpha);
    return image;
}

void invertValues(ToolkitImage& image, float reference)
{
    // max_min throws on an image without samples.
    if (image.is_empty())
        return;
    if (reference == 0.0f) {
        float smallest = 0.0f;
        // max_min returns a reference to a sample; copying it into the local float keeps it fixed
        // while the loop overwrites that sample. Values of 10 and 200 then become 190 and 0.
        reference = image.max_min(smallest);
    }
    cimg_for(image, value, float)* value = reference - *value;
}

// With a green key and a pixel of (100, 200, 60), m is 80 and the spill (200 - 80) / 255 = 0.47.
// Keeping the brightness scales (100, 80, 60), a sum of 240, by 360 / 240 = 1.5 to (150, 120, 90).
void removeColorSpill(ToolkitImage& image, const NCore::RGBColor& key, bool preserveBrightness,
                      ToolkitImage& spill)
{
    if (image.spectrum() < 3)
        return;
    int dominant = 0;
    if (key.green > key.red && key.green > key.blue)
        dominant = 1;
    else if (key.blue > key.red && key.blue > key.green)
        dominant = 2;
    // The two channels other than the dominant one: 1 and 2 for red, 0 and 2 for green, 0 and 1
    // for blue.
    const int first = dominant == 0 ? 1 : 0;
    const int second = dominant == 2 ? 1 : 2;
    const bool recordSpill = dominant == 1 && !spill.is_empty() && spill.width() >= image.width() &&
                             spill.height() >= image.height() && spill.depth() >= image.depth();
    cimg_forXYZ(image, x, y, z)
    {
        float values[3] = {image(x, y, z, 0), image(x, y, z, 1), image(x, y, z, 2)};
        const float k = values[dominant];
        const float m = (values[first] + values[second]) * 0.5f;
        // Pixels skipped here keep whatever the spill image already held, so the caller decides
        // its starting content.
        if (k <= m)
            continue;
        if (recordSpill)
            spill(x, y, z, 0) = static_cast<float>(double(values[1] - m) / 255.0);
        float scale = 1.0f;
        if (preserveBrightness) {
            const float oldSum = values[0] + values[1] + values[2];
            const float newSum = values[first] + values[second] + m;
            // Only a key channel over two black ones gives a new sum of 0: keep its brightness as it is.
            if (newSum > 0.0f)
                scale = oldSum / newSum;
        }
        values[dominant] = m;
        // Clamping comes after the scaling, so a pixel with a channel pushed past 255 ends below
        // its old sum.
        for (int c = 0; c < 3; ++c)
            image(x, y, z, c) = clamped(double(scale * values[c]));
    }
}

ToolkitImage& addSeededNoise(ToolkitImage& image, float sigma, int noiseType, int seed)
{
    if (image.is_empty())
        return image;
    // Going through uint32_t keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    cimg_uint64 rng = static_cast<cimg_uint64>(static_cast<uint32_t>(seed));
    const double vmin = -double(std::numeric_limits<float>::max());
    const double vmax = double(std::numeric_limits<float>::max());
    double amplitude = double(sigma);
    // Poisson noise takes its strength from the samples and not from sigma, so a sigma of 0 does
    // not end it.
    if (amplitude == 0.0 && noiseType != 3)
        return image;
    float smallest = 0.0f;
    float largest = 0.0f;
    if (amplitude < 0.0 || noiseType == 2)
        largest = image.max_min(smallest);
    // A sigma of -10 on values from 50 to 250 becomes 10 · 200 / 100 = 20.
    if (amplitude < 0.0)
        amplitude = -amplitude * (double(largest) - double(smallest)) / 100.0;
    // Held within the finite floats, since converting a double beyond them to float is undefined.
    const auto store = [&](float* value, double v) {
        *value = static_cast<float>(std::min(vmax, std::max(vmin, v)));
    };
    switch (noiseType) {
    // The samples draw in turn from one generator, so each result depends on the draws before it;
    // splitting or reordering these loops would change the picture for a given seed.
    case 0:
        cimg_for(image, value, float)
            store(value, double(*value) + amplitude * cimg_library::cimg::grand(&rng));
        break;
    case 1:
        cimg_for(image, value, float)
            store(value, double(*value) + amplitude * cimg_library::cimg::rand(-1.0, 1.0, &rng));
        break;
    case 2: {
        // A constant image has no extremes to scatter, so it gets a pair about its value: 100
        // gives 99 and 101.
        if (smallest == largest) {
            --smallest;
            ++largest;
        }
        // The amplitude serves as a percentage here: 5 replaces about one sample in twenty. Only a
        // replaced sample makes the second draw, which picks the extreme.
        const double share = std::abs(amplitude);
        cimg_for(image, value, float) if (cimg_library::cimg::rand(100.0, &rng) < share)* value =
            cimg_library::cimg::rand(1.0, &rng) < 0.5 ? largest : smallest;
        break;
    }
    case 3:
        cimg_for(image, value, float)* value =
            static_cast<float>(cimg_library::cimg::prand(double(*value), &rng));
        break;
    case 4: {
        const double root2 = std::sqrt(2.0);
        cimg_for(image, value, float)
        {
            // Both parts start at the value over √2, so that without noise their hypotenuse is the
            // value's magnitude again; the result is never negative.
            const double base = double(*value) / root2;
            const double re = base + amplitude * cimg_library::cimg::grand(&rng);
            const double im = base + amplitude * cimg_library::cimg::grand(&rng);
            store(value, std::hypot(re, im));
        }
        break;
    }
    default:
        break;
    }
    return image;
}

int boxSide(int width, int height, float side)
{
    // Written as a negation so that a NaN side also gives 0.
    if (!(side >= 2.0f))
        return 0;
    // A box wider than twice the frame gains nothing more.
    const float widest = float(std::max(width, height)) * 2.0f + 1.0f;
    // The limit is applied before the conversion, as a huge or infinite float does not fit an int.
    // In a 640 × 480 frame 7.9 gives 7 and 5000 gives 1281.
    return static_cast<int>(std::trunc(std::min(side, widest)));
}

} // namespace NImage
