/*
 * Runs picture effects over a whole image at once: blurring, colour changes, channel averages,
 * sharpening, median, gradients, polar resampling, gamma and masks. Most functions edit the image
 * they are given, after an early exit for input they cannot use, and combine toolkit calls with
 * the per-row and per-plane routines of NImage. Nothing is kept between calls. Within a function
 * the order matters wherever a range or a plane is read first and put back after the values have
 * changed.
 */
#include "WholePictureSteps.h"

#include "Core/FloatingPoint.h"
#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/PolarResampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace EffectTest {

namespace {

void enlargeGrid(ToolkitImage& out, uint64_t width, uint64_t height, int channels)
{
    // An empty grid stays empty. Otherwise interpolation mode 3, linear, stretches the colour grid
    // to the full size.
    if (!out.is_empty())
        out.resize(static_cast<int>(width), static_cast<int>(height), 1, channels, 3, 0, 0);
}

void smooth(ToolkitImage& image, float sigma)
{
    if (image.is_empty())
        return;
    // A negative sigma is a percentage of the longest side: -5 on a 200 by 100 picture gives -5 *
    // 200 / -100 = 10. Converting it before the passes gives each axis the same sigma.
    if (sigma < 0.0f)
        sigma =
            sigma * static_cast<float>(std::max({image.width(), image.height(), image.depth()})) / -100.0f;
    if (image.width() > 1)
        image.deriche(sigma, 0, 'x', 1);
    if (image.height() > 1)
        image.deriche(sigma, 0, 'y', 1);
    if (image.depth() > 1)
        image.deriche(sigma, 0, 'z', 1);
}

} // namespace

void blurImage(ToolkitImage& image, float sigma, bool keepRange)
{
    if (image.is_empty())
        return;
    // The range has to be read before smoothing, which pulls the extremes inwards. If 0 to 255
    // shrinks to 40 to 200, the final normalize sends 40 back to 0 and 200 back to 255.
    float lo = 0.0f;
    float hi = 0.0f;
    if (keepRange)
        hi = image.max_min(lo);
    smooth(image, sigma);
    if (keepRange)
        image.normalize(lo, hi);
}

void adjustHSL(ToolkitImage& image, double hueShift, double saturationChange, double lightnessChange)
{
    if (!NImage::isColourImage(image))
        return;
    const NImage::HSLStage stage(hueShift, saturationChange, lightnessChange);
    cimg_forYZ(image, y, z)
        stage.apply(image.data(0, y, z, 0), image.data(0, y, z, 1), image.data(0, y, z, 2), image.width());
}

void whiteBalance(ToolkitImage& image, double red, double green, double blue)
{
    if (!NImage::isColourImage(image))
        return;
    // Scales the given white to 255 in each channel, so a red of 204 gives a factor of 1.25.
    // Raising components to at least 1 keeps a zero from dividing.
    const double factors[3] = {255.0 / std::max(1.0, red), 255.0 / std::max(1.0, green),
                               255.0 / std::max(1.0, blue)};
    // Taken before the channels are scaled and put back in HSL below, so the correction shifts hue
    // and saturation but keeps the original lightness.
    const ToolkitImage lightness = NImage::lightnessPlane(image);
    for (int c = 0; c < 3; ++c)
        cimg_forXYZ(image, x, y, z)
        {
            float& value = image(x, y, z, c);
            value = static_cast<float>(double(value) * factors[c]);
        }
    // Scaling can push samples past 255; this brings all channels together into 0 to 255 before
    // the HSL conversion.
    image.normalize(0.0f, 255.0f);
    NImage::toHSL(image);
    cimg_forXYZ(image, x, y, z) image(x, y, z, 2) = lightness(x, y, z);
    NImage::fromHSL(image);
}

ToolkitImage valuePlane(const ToolkitImage& image)
{
    // The largest of the three channels over 255: (51, 102, 204) gives 0.8.
    return NImage::colourPlaneOf(
        image, [](float r, float g, float b) { return cimg_library::cimg::max(r, g, b) / 255; });
}

ToolkitImage lumaPlane(const ToolkitImage& image)
{
    return NImage::colourPlaneOf(image, NImage::lumaOf);
}

void averageChannels(ToolkitImage& image, int skip)
{
    if (skip != 0 || image.is_empty())
        return;
    // Every channel counts, a fourth one included: (10, 20, 30, 100) becomes 40 in all four.
    // averageRGB would write 20 to the first three and leave the 100.
    const float count = static_cast<float>(image.spectrum());
    cimg_forXYZ(image, x, y, z)
    {
        float sum = 0.0f;
        cimg_forC(image, c) sum += image(x, y, z, c);
        const float mean = sum / count;
        cimg_forC(image, c) image(x, y, z, c) = mean;
    }
}

void averageRGB(ToolkitImage& image)
{
    if (image.spectrum() < 3)
        return;
    cimg_forXYZ(image, x, y, z)
    {
        const float sum = image(x, y, z, 0) + image(x, y, z, 1) + image(x, y, z, 2);
        const float mean = static_cast<float>(double(sum) / 3.0);
        for (int c = 0; c < 3; ++c)
            image(x, y, z, c) = mean;
    }
}

void subtractColor(ToolkitImage& image, const ToolkitImage& reference)
{
    if (reference.is_empty())
        return;
    // Channels that only one of the two pictures has are left out.
    const int channels = std::min(image.spectrum(), reference.spectrum());
    for (int c = 0; c < channels; ++c) {
        // A copy, not a reference, so the value holds even if the reference is the image itself
        // and its first pixel changes during the subtraction.
        const float r = reference(0, 0, 0, c);
        auto channel = image.get_shared_channel(c);
        channel -= r;
    }
}

void unsharpMaskImage(ToolkitImage& image, float sigma, float amount)
{
    // Written as a negation so that a NaN amount also leaves the image alone.
    if (!(amount > 0.0f) || image.is_empty())
        return;
    ToolkitImage blurred(image, false);
    float lo = 0.0f;
    // The limits come from the copy while it is still unblurred, so sharpening cannot overshoot
    // the original range.
    const float hi = blurred.max_min(lo);
    blurImage(blurred, sigma, false);
    const float* b = blurred.data();
    cimg_for(image, value, float)
    {
        // Moves the sample away from its blurred value: 100 over a blur of 80 with amount 0.5
        // gives 110, then clamped to lo and hi.
        float v = *value - (*b++ - *value) * amount;
        if (v < lo)
            v = lo;
        if (v > hi)
            v = hi;
        *value = v;
    }
}

bool medianFilter(ToolkitImage& image, unsigned side, const std::function<bool()>& interrupted)
{
    if (side <= 1 || image.is_empty())
        return true;
    // A few milliseconds of work between two polls, whatever the window and the picture.
    constexpr std::size_t kSamplesBetweenPolls = std::size_t(1) << 20;
    // The cap keeps the side within int. An even side reaches one sample further right and down:
    // side 4 takes 1 before and 2 after, side 3 takes 1 each way.
    const int after = int(std::min<unsigned>(side, 1u << 30) / 2);
    const int before = int(std::min<unsigned>(side, 1u << 30)) - after - 1;
    const int width = image.width();
    const int height = image.height();
    // A separate result lets later windows read unfiltered samples, and leaves the image untouched
    // if the run is interrupted.
    ToolkitImage result(width, height, image.depth(), image.spectrum());
    std::vector<float> window;
    std::size_t sinceLastPoll = 0;
    cimg_forZC(image, z, c)
    {
        for (int y = 0; y < height; ++y) {
            // Windows are cut at the border, not padded, so a corner with side 3 has 4 samples and
            // takes the even-count path below.
            const int top = std::max(0, y - before);
            const int bottom = std::min(height - 1, y + after);
            for (int x = 0; x < width; ++x) {
                const int left = std::max(0, x - before);
                const int right = std::min(width - 1, x + after);
                window.clear();
                for (int row = top; row <= bottom; ++row) {
                    const float* samples = image.data(left, row, z, c);
                    window.insert(window.end(), samples, samples + (right - left + 1));
                }
                const std::size_t middle = window.size() / 2;
                // Only the middle position needs its sorted value, so a full sort is avoided. For
                // 1, 2, 3, 4 it yields 3, and averaging with the lower 2 gives 2.5.
                std::nth_element(window.begin(), window.begin() + std::ptrdiff_t(middle), window.end());
                float median = window[middle];
                // The lower middle value is the largest of those the selection put before the upper.
                if (window.size() % 2 == 0)
                    median = (median +
                              *std::max_element(window.begin(), window.begin() + std::ptrdiff_t(middle))) /
                             2;
                result(x, y, z, c) = median;
                // Counts samples gathered rather than pixels, so large windows poll after fewer
                // pixels. A picture that stays below the limit never calls interrupted.
                sinceLastPoll += window.size();
                if (sinceLastPoll >= kSamplesBetweenPolls) {
                    sinceLastPoll = 0;
                    if (interrupted())
                        return false;
                }
            }
        }
    }
    result.move_to(image);
    return true;
}

void renderLinearGradient(const NImage::ColorStopMap& stops, ToolkitImage& out, uint64_t width,
                          uint64_t height, int angle, int channels)
{
    out = NImage::linearGradientGrid(stops, width, height, angle, channels);
    enlargeGrid(out, width, height, channels);
}

void renderRadialGradient(const NImage::ColorStopMap& stops, ToolkitImage& out, uint64_t width,
                          uint64_t height, float centreX, float centreY, bool squareGrid, int channels)
{
    out = NImage::radialGradientGrid(stops, width, height, centreX, centreY, squareGrid, channels);
    enlargeGrid(out, width, height, channels);
}

void resampleToPolar(ToolkitImage& image, float cx, float cy, int exponent)
{
    if (image.is_empty())
        return;
    // Warp mode 0 reads the field as absolute source positions, not offsets; the last two
    // arguments choose linear interpolation and the nearest edge outside the picture.
    image.warp(NImage::toPolarField(image.width(), image.height(), cx, cy, exponent, 0, image.height()), 0, 1,
               1);
}

void resampleFromPolar(ToolkitImage& image, float cx, float cy, int exponent)
{
    if (image.is_empty())
        return;
    image.warp(NImage::fromPolarField(image.width(), image.height(), cx, cy, exponent, 0, image.height()), 0,
               1, 1);
}

ToolkitImage makePointDistances(int width, int height, int column, int row)
{
    if (width <= 0 || height <= 0 || column < 0 || column >= width || row < 0 || row >= height)
        return ToolkitImage();
    // The horizontal part is the same for every row, so it is computed once and combined with each
    // row's vertical distance.
    const std::vector<long long> across = NImage::squaredDistancesAlongRow(width, column);
    ToolkitImage distances(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1);
    for (int y = 0; y < height; ++y)
        NImage::pointDistanceRow(across, y - row, distances.data(0, y));
    return distances;
}

ToolkitImage& applyGamma(ToolkitImage& image, float gamma, float minimum, float maximum)
{
    if (image.is_empty())
        return image;
    const auto aboutZero = [](float value) {
        return NCore::FloatingPoint::DoubleAlmostEqual(double(value), 0.0, 0.001, 0.001);
    };
    // Two bounds near zero stand for the image's own range, which must be read before the
    // normalize below replaces it.
    if (aboutZero(minimum) && aboutZero(maximum))
        minimum = image.min_max(maximum);
    // Bringing samples into 0 to 1 keeps negative bases out of pow and fixes both ends of the
    // range. With gamma 2, 0.25 becomes 0.5.
    image.normalize(0.0f, 1.0f);
    const float exponent = 1.0f / gamma;
    cimg_for(image, value, float)* value = std::pow(*value, exponent);
    return image.normalize(minimum, maximum);
}

void writeThresholdMask(ToolkitImage& mask, ToolkitImage& destination, float threshold, bool soft,
                        bool invert)
{
    if (mask.is_empty() || destination.spectrum() < 3 || mask.width() != destination.width() ||
        mask.height() != destination.height() || mask.depth() != destination.depth())
        return;
    // Overwrites the mask. A hard threshold gives 0 or 1, with equality counting as 1; a soft one
    // subtracts the threshold, turning 150 into 50 at 100, and so needs the normalize that
    // follows.
    mask.threshold(threshold, soft, false);
    if (soft)
        mask.normalize(0.0f, 1.0f);
    cimg_forXYZ(destination, x, y, z)
    {
        // Only the mask's first channel is used, and destination channels past the third keep
        // their values. An inverted 0.25 is written as 191.25.
        const float value = mask(x, y, z, 0);
        const float written = (invert ? 1.0f - value : value) * 255.0f;
        for (int channel = 0; channel < 3; ++channel)
            destination(x, y, z, channel) = written;
    }
}

} // namespace EffectTest
