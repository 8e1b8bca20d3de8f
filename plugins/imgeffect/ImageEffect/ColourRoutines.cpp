#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace NImage {

namespace {

void scaleChannel(ToolkitImage& image, int channel, double factor)
{
    cimg_forXYZ(image, x, y, z)
    {
        float& value = image(x, y, z, channel);
        value = static_cast<float>(double(value) * factor);
    }
}

// The three channels of every pixel through the function, which takes and gives three doubles.
template <class Function> void convertPixels(ToolkitImage& image, Function function)
{
    float* first = image.data(0, 0, 0, 0);
    float* second = image.data(0, 0, 0, 1);
    float* third = image.data(0, 0, 0, 2);
    for (std::size_t n = 0, count = std::size_t(image.width()) * image.height() * image.depth(); n < count;
         ++n) {
        double values[3] = {first[n], second[n], third[n]};
        function(values);
        first[n] = static_cast<float>(values[0]);
        second[n] = static_cast<float>(values[1]);
        third[n] = static_cast<float>(values[2]);
    }
}

// Scales each channel by its factor, then gives every pixel back the lightness it had.
void scaleKeepingLightness(ToolkitImage& image, const double factors[3], bool stretch)
{
    const ToolkitImage lightness = lightnessPlane(image);
    for (int c = 0; c < 3; ++c)
        scaleChannel(image, c, factors[c]);
    if (stretch)
        image.normalize(0.0f, 255.0f);
    toHSL(image);
    cimg_forXYZ(image, x, y, z) image(x, y, z, 2) = lightness(x, y, z);
    fromHSL(image);
}

// A plane of the colours' function, pixel by pixel.
template <class Function> ToolkitImage planeOf(const ToolkitImage& image, Function function)
{
    if (!isColourImage(image))
        return ToolkitImage();
    ToolkitImage plane(image.width(), image.height(), image.depth(), 1);
    const float* red = image.data(0, 0, 0, 0);
    const float* green = image.data(0, 0, 0, 1);
    const float* blue = image.data(0, 0, 0, 2);
    float* out = plane.data();
    for (std::size_t n = 0, count = plane.size(); n < count; ++n)
        out[n] = function(red[n], green[n], blue[n]);
    return plane;
}

} // namespace

bool isColourImage(const ToolkitImage& image)
{
    return !image.is_empty() && image.spectrum() == 3;
}

void toHSL(ToolkitImage& image)
{
    if (!isColourImage(image))
        return;
    image.cut(0.0f, 255.0f);
    image.RGBtoHSL();
    // Where the lightness lies within a float step of 0 or 1 but is neither, the toolkit divides by 0: such
    // a pixel is black or white, without saturation.
    cimg_forXYZ(image, x, y, z)
    {
        float& saturation = image(x, y, z, 1);
        if (!std::isfinite(saturation))
            saturation = 0.0f;
    }
}

void fromHSL(ToolkitImage& image)
{
    if (!isColourImage(image))
        return;
    image.HSLtoRGB();
    image.cut(0.0f, 255.0f);
}

void toYCbCr(ToolkitImage& image)
{
    if (isColourImage(image))
        convertPixels(image, YCbCr::fromRGB);
}

void fromYCbCr(ToolkitImage& image)
{
    if (isColourImage(image))
        convertPixels(image, YCbCr::toRGB);
}

void adjustHSL(ToolkitImage& image, double hueShift, double saturationChange, double lightnessChange)
{
    if (!isColourImage(image))
        return;
    const HSLStage stage(hueShift, saturationChange, lightnessChange);
    cimg_forYZ(image, y, z)
        stage.apply(image.data(0, y, z, 0), image.data(0, y, z, 1), image.data(0, y, z, 2), image.width());
}

void whiteBalance(ToolkitImage& image, double red, double green, double blue)
{
    if (!isColourImage(image))
        return;
    const double factors[3] = {255.0 / std::max(1.0, red), 255.0 / std::max(1.0, green),
                               255.0 / std::max(1.0, blue)};
    scaleKeepingLightness(image, factors, true);
}

ToolkitImage& colorFilter(ToolkitImage& image, double red, double green, double blue)
{
    if (!isColourImage(image))
        return image;
    const double factors[3] = {red / 255.0, green / 255.0, blue / 255.0};
    scaleKeepingLightness(image, factors, false);
    return image;
}

// The toolkit's conversions written out for their one plane, operation for operation, so that the values
// are the same.
ToolkitImage lightnessPlane(const ToolkitImage& image)
{
    return planeOf(image, lightnessOf);
}

ToolkitImage valuePlane(const ToolkitImage& image)
{
    using namespace cimg_library;
    return planeOf(image, [](float r, float g, float b) { return cimg::max(r, g, b) / 255; });
}

bool lumaPlaneOf(EffectFrame& frame, const FramePlanes& rgb, const FramePlanes& luma, Range& range)
{
    return frame.rowsWithRange(luma, range, [&](const RowSpan& row) {
        const float* red = rgb.row(0, row.y);
        const float* green = rgb.row(1, row.y);
        const float* blue = rgb.row(2, row.y);
        for (int i = 0; i < row.width; ++i)
            row[0][i] = lumaOf(red[i], green[i], blue[i]);
    });
}

ToolkitImage lumaPlane(const ToolkitImage& image)
{
    return planeOf(image, lumaOf);
}

} // namespace NImage
