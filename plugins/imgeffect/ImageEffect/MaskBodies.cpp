// The colour keys: the colour mask and the chroma key cut pixels away through the alpha channel by their
// distance from a colour.

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientMap.h"
#include "ImageEffect/OImageChromaKey.h"
#include "ImageEffect/OImageColorMask.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <cmath>

namespace NImage {

namespace {

// The alpha channel of a grey and alpha or a colour and alpha picture; none for one or three channels.
int alphaChannelOf(const ToolkitImage& pixels)
{
    if (pixels.spectrum() == 4)
        return 3;
    return pixels.spectrum() == 2 ? 1 : -1;
}

// The colour channels as three: a view of red, green and blue, or a copy of the grey three times.
ToolkitImage colourOf(ToolkitImage& pixels)
{
    if (pixels.spectrum() >= 3)
        return pixels.get_shared_channels(0, 2);
    const auto grey = pixels.get_shared_channel(0);
    ToolkitImage rgb(grey.width(), grey.height(), grey.depth(), 3);
    cimg_forXYZC(rgb, x, y, z, c) rgb(x, y, z, c) = grey(x, y, z);
    return rgb;
}

// The distance of every pixel from the key by the measure ("RGB", "Red", "Green", "Blue", "Hue",
// "Chromiance"): one plane; empty for another measure.
ToolkitImage keyDistance(const ToolkitImage& rgb, const NCore::RGBColor& key, const std::string& method)
{
    const float keyValues[3] = {float(key.red), float(key.green), float(key.blue)};
    ToolkitImage difference;
    if (method == "RGB") {
        difference = rgb;
        for (int c = 0; c < 3; ++c)
            difference.get_shared_channel(c) -= keyValues[c];
    } else if (method == "Red" || method == "Green" || method == "Blue") {
        const int c = method == "Red" ? 0 : method == "Green" ? 1 : 2;
        return (rgb.get_channel(c) - keyValues[c]).abs();
    } else if (method == "Hue" || method == "Chromiance") {
        ToolkitImage keyPixel;
        makeColorPixel(keyPixel, key);
        keyPixel.channels(0, 2);
        const bool hue = method == "Hue";
        if (hue) {
            keyPixel.RGBtoHSV();
            difference = rgb.get_RGBtoHSV();
        } else {
            keyPixel.RGBtoYCbCr();
            difference = rgb.get_RGBtoYCbCr();
        }
        // Hue and saturation apart, or the two chroma planes apart; the brightness plays no part.
        const int unused = hue ? 2 : 0;
        for (int c = 0; c < 3; ++c)
            if (c == unused)
                difference.get_shared_channel(c).fill(0.0f);
            else
                difference.get_shared_channel(c) -= keyPixel(0, 0, 0, c);
    } else {
        return ToolkitImage();
    }
    return difference.get_norm(2);
}

float largestWhole(const ToolkitImage& distance)
{
    return std::trunc(distance.max());
}

} // namespace

bool OImageColorMask::doExecute(const TaskShared& task)
{
    return runEffect(task, "Color Mask", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const std::string method = valueOf(getMethod(), task);
        const NCore::RGBColor key = valueOf(getSelectColor(), task);
        const double tolerance = valueOf(getTolerance(), task);
        const double smoothness = valueOf(getSmoothness(), task);
        const double amount = valueOf(getAmount(), task);
        const bool invert = valueOf(getInvert(), task);
        const int alpha = alphaChannelOf(pixels);
        if (alpha < 0)
            return true;
        ToolkitImage mask = keyDistance(colourOf(pixels), key, method);
        if (mask.is_empty())
            return true;
        const auto threshold = static_cast<float>(double(largestWhole(mask)) * tolerance);
        cimg_for(mask, value, float)* value = *value >= threshold ? 1.0f : 0.0f;
        if (invert)
            invertValues(mask, 1.0f);
        if (!aboutZero(10.0 * smoothness))
            blurImage(mask, static_cast<float>(10.0 * smoothness), false);
        auto alphaPlane = pixels.get_shared_channel(alpha);
        cimg_forXYZ(alphaPlane, x, y, z)
        {
            const double m = std::max(0.0, std::min(1.0, double(mask(x, y, z))));
            alphaPlane(x, y, z) =
                static_cast<float>(double(alphaPlane(x, y, z)) * (m * (1.0 - amount) + amount));
        }
        return true;
    });
}

bool OImageChromaKey::doExecute(const TaskShared& task)
{
    return runEffect(task, "Chroma Key", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const NCore::RGBColor key = valueOf(getColor(), task);
        const double tolerance = valueOf(getTolerance(), task);
        const double softness = valueOf(getSoftness(), task);
        const auto falloff = static_cast<float>(valueOf(getFalloff(), task));
        const double feather = valueOf(getFeather(), task);
        const bool despill = valueOf(getDespill(), task, true);
        const NCore::RGBColor spillColour = valueOf(getSpillColor(), task);
        ToolkitImage rgb = colourOf(pixels);
        ToolkitImage matte = keyDistance(rgb, key, "Chromiance");
        const auto edge = static_cast<float>(double(largestWhole(matte)) * tolerance);
        const auto band = static_cast<float>((256.0f - edge) * float(softness));
        // How much of the key each whole distance is: all of it up to the edge, then a falling band.
        float table[256] = {};
        for (int i = 0; i < 256 && float(i) <= edge; ++i)
            table[i] = 1.0f;
        for (int f = 1; float(f) <= band; ++f) {
            const float position = float(f) + edge;
            if (!(position < 256.0f))
                break;
            table[static_cast<int>(position)] = 1.0f - std::pow(float(f) / band, falloff);
        }
        if (!aboutZero(10.0 * feather))
            blurImage(matte, static_cast<float>(10.0 * feather), false);
        cimg_for(matte, value, float)
        {
            const int entry = *value > 0.0f ? static_cast<int>(std::min(*value, 256.0f)) : 0;
            *value = 1.0f - (entry < 256 ? table[entry] : 0.0f);
        }
        const int alpha = alphaChannelOf(pixels);
        if (alpha >= 0)
            pixels.get_shared_channel(alpha).mul(matte);
        if (despill && pixels.spectrum() >= 3) {
            const std::vector<NCore::RGBColor> stops = {NCore::RGBColor{0, 0, 0, 255}, spillColour,
                                                        NCore::RGBColor{255, 255, 255, 255}};
            ToolkitImage& spill = matte.fill(0.0f);
            removeColorSpill(rgb, key, false, spill);
            spill.normalize(0.0f, 1.0f);
            applyGradientMap(rgb, stops, 1.0f, false, &spill);
        }
        return true;
    });
}

} // namespace NImage
