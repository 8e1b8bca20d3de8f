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
void scaleKeepingLightness(ToolkitImage& image, const double factors[3])
{
    const ToolkitImage lightness = lightnessPlane(image);
    for (int c = 0; c < 3; ++c)
        scaleChannel(image, c, factors[c]);
    toHSL(image);
    cimg_forXYZ(image, x, y, z) image(x, y, z, 2) = lightness(x, y, z);
    fromHSL(image);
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

ToolkitImage& colorFilter(ToolkitImage& image, double red, double green, double blue)
{
    if (!isColourImage(image))
        return image;
    const double factors[3] = {red / 255.0, green / 255.0, blue / 255.0};
    scaleKeepingLightness(image, factors);
    return image;
}

ToolkitImage lightnessPlane(const ToolkitImage& image)
{
    return colourPlaneOf(image, lightnessOf);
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

} // namespace NImage
