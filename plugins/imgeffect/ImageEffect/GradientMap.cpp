/*
 * Builds a ramp from colour stops and recolours rows through it. The ramp's length is also the
 * scale of the lookup, so mapLumaRow takes the width from the ramp itself. It writes the colours
 * to the mapped row, which mixGradientRow then blends into the picture.
 */
#include "ImageEffect/GradientMap.h"

#include "ImageEffect/ColourRoutines.h"

#include <algorithm>

namespace NImage {

void makeColorRamp(ToolkitImage& ramp, const std::vector<NCore::RGBColor>& stops, int n, int interpolation)
{
    // Without stops the ramp ends up empty, which makeGradientMapRamp checks before converting or
    // resizing it.
    if (stops.empty() || n <= 0) {
        ramp.assign();
        return;
    }
    ramp.assign(static_cast<unsigned>(stops.size()), 1, 1, 3);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        ramp(int(i), 0, 0, 0) = static_cast<float>(stops[i].red);
        ramp(int(i), 0, 0, 1) = static_cast<float>(stops[i].green);
        ramp(int(i), 0, 0, 2) = static_cast<float>(stops[i].blue);
    }
    ramp.resize(n, 1, 1, 3, interpolation, 0, 0);
}

void makeGradientMapRamp(ToolkitImage& ramp, const std::vector<NCore::RGBColor>& stops,
                         bool preserveBrightness, int width)
{
    makeColorRamp(ramp, stops, 256, 3);
    if (ramp.is_empty())
        return;
    if (preserveBrightness) {
        ramp.RGBtoHSV();
        // The value rises over the ramp's own entries, whatever the picture's width.
        cimg_forX(ramp, k) ramp(k, 0, 0, 2) = float(k) / 255.0f;
        ramp.HSVtoRGB();
    }
    ramp.resize(width, 1, 1, 3, 3, 0, 0);
}

void mapLumaRow(const ToolkitImage& ramp, const float* red, const float* green, const float* blue,
                const RowSpan& mapped)
{
    const int width = ramp.width();
    for (int i = 0; i < mapped.width; ++i) {
        // With a ramp of 512 entries a luminance of 128 takes entry 257; 255 gives 512, past the
        // end, where 0 is written instead of reading the ramp.
        const int entry = gradientMapEntry(lumaOf(red[i], green[i], blue[i]), width);
        for (int c = 0; c < 3; ++c)
            mapped[c][i] = entry < width ? ramp(entry, 0, 0, c) : 0.0f;
    }
}

void mixGradientRow(const RowSpan& mapped, const FramePlanes& picture, float opacity, const float* weights)
{
    for (int c = 0; c < 3; ++c) {
        float* const d = picture.row(c, mapped.y) + mapped.x;
        const float* const s = mapped[c];
        for (int i = 0; i < mapped.width; ++i) {
            float a = opacity;
            if (weights)
                a *= weights[i];
            // An opacity of 0.5 and a weight of 0.5 make a = 0.25, so 100 mixed with 200 gives
            // 125.
            d[i] = (1.0f - a) * d[i] + a * s[i];
        }
    }
}

} // namespace NImage
