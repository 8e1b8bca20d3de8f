/*
 * Measures the distance of colours from a key colour as one plane of values. The row pass hands
 * each row to keyDistance as a small three-channel picture of its own, so whole pictures and bands
 * go through the same formulas. The names isKeyMethod accepts repeat those keyDistance branches
 * on, and a new measure has to be added to both.
 */
#include "ImageEffect/KeyDistance.h"

#include <algorithm>
#include <cstddef>

#include "ImageEffect/PixelRoutines.h"

#include <cmath>

namespace NImage {

ToolkitImage keyDistance(const ToolkitImage& rgb, const NCore::RGBColor& key, const std::string& method)
{
    const float keyValues[3] = {float(key.red), float(key.green), float(key.blue)};
    ToolkitImage difference;
    if (method == "RGB") {
        difference = rgb;
        // The shared channel is a view, so the subtraction changes difference itself. A pixel 0, 3
        // and 4 away from the key ends up at distance 5.
        for (int c = 0; c < 3; ++c)
            difference.get_shared_channel(c) -= keyValues[c];
    } else if (method == "Red" || method == "Green" || method == "Blue") {
        // A single channel needs no norm: with a key value of 120, both 100 and 140 are 20 away.
        const int c = method == "Red" ? 0 : method == "Green" ? 1 : 2;
        return (rgb.get_channel(c) - keyValues[c]).abs();
    } else if (method == "Hue" || method == "Chromiance") {
        ToolkitImage keyPixel;
        makeColorPixel(keyPixel, key);
        // The key is cut to three channels and converted just as the picture is, so both are
        // compared in the same colour space.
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

bool isKeyMethod(const std::string& method)
{
    return method == "RGB" || method == "Red" || method == "Green" || method == "Blue" || method == "Hue" ||
           method == "Chromiance";
}

bool keyDistanceRows(EffectFrame& frame, const FramePlanes& planes, const NCore::RGBColor& key,
                     const std::string& method, FramePlanes& distance, Range& range)
{
    return frame.rowsWithRange(distance, range, [&](const RowSpan& row) {
        const std::size_t width = static_cast<std::size_t>(row.width);
        ToolkitImage colour(static_cast<unsigned>(row.width), 1, 1, 3);
        for (int c = 0; c < 3; ++c) {
            const float* source = planes.row(planes.count() >= 3 ? c : 0, row.y);
            std::copy(source, source + width, colour.data(0, 0, 0, c));
        }
        const ToolkitImage measured = keyDistance(colour, key, method);
        // An unknown measure gives an empty picture; zeros keep the row defined for the range.
        if (measured.is_empty())
            std::fill(row[0], row[0] + width, 0.0f);
        else
            std::copy(measured.data(), measured.data() + width, row[0]);
    });
}

} // namespace NImage
