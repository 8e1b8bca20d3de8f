#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>
#include <cstdint>

namespace NImage {

// Laying one image (the layer) over another (the destination): the layer's top-left sample lands at (x0,
// y0) of the destination, only the overlap changes, and only slice 0 of both is read and written. The
// weight of a destination pixel is the opacity, times the mask's first channel there when a mask is given
// (read at destination coordinates, a factor used as it is; outside the mask the weight is 0). Values are
// on the 0 ... 255 scale. Every blend mode of the image plug-ins runs this frame with its own formula.
struct BlendFrame
{
    // Calls blend(x, y, weight) for every destination pixel (x, y) of the overlap; the layer pixel is the
    // one at (x - x0, y - y0).
    template <class Blend>
    static void forEachPixel(const NMedia::ToolkitImage& layer, const NMedia::ToolkitImage& destination,
                             float opacity, int x0, int y0, const NMedia::ToolkitImage* mask, Blend blend)
    {
        const int64_t xEnd = std::min<int64_t>(destination.width(), int64_t(x0) + layer.width());
        const int64_t yEnd = std::min<int64_t>(destination.height(), int64_t(y0) + layer.height());
        const int64_t xStart = std::max<int64_t>(x0, 0);
        const int64_t yStart = std::max<int64_t>(y0, 0);
        const bool masked = mask && !mask->is_empty();
        for (int64_t y = yStart; y < yEnd; ++y)
            for (int64_t x = xStart; x < xEnd; ++x) {
                float weight = opacity;
                if (masked)
                    weight *= x < mask->width() && y < mask->height()
                                  ? (*mask)(static_cast<int>(x), static_cast<int>(y), 0, 0)
                                  : 0.0f;
                blend(static_cast<int>(x), static_cast<int>(y), weight);
            }
    }
};

// One pixel of the "over" compositing of the "Normal" mode: the layer's colour and alpha (red, green, blue,
// alpha, not premultiplied), its alpha times the weight, over the destination's, in place.
inline void overPixel(const float (&layer)[4], float weight, float (&destination)[4])
{
    const auto as = static_cast<float>(double(weight) * layer[3] / 255.0);
    const auto ad = static_cast<float>(double(destination[3]) / 255.0);
    if (ad > 0.0f) {
        const float ao = as + (1.0f - as) * ad;
        if (!(ao > 0.0f))
            return;
        for (int c = 0; c < 3; ++c)
            destination[c] = (as * layer[c] + (1.0f - as) * destination[c] * ad) / ao;
        destination[3] = static_cast<float>(double(ao) * 255.0);
        return;
    }
    // Over a transparent pixel the layer shows as far as its weight reaches: at weight 0, nothing.
    if (!(as > 0.0f))
        return;
    for (int c = 0; c < 3; ++c)
        destination[c] = layer[c];
    destination[3] = static_cast<float>(double(as) * 255.0);
}

// A colour laid "over" a row of planes (red, green, blue and alpha, count samples each, in place), its
// alpha the row's layer alpha times the weight: each pixel as overPixel makes it, many at once.
ZAVREK_IMAGE_OPERATION_EXPORT void overColourRow(const float (&colour)[3], float weight,
                                                 const float* layerAlpha, float* const (&planes)[4],
                                                 int count);

// The "Normal" mode. Where both images have four channels (colour and alpha, not premultiplied) it is the
// "over" compositing of the layer onto the destination; a pixel of weight 0 changes nothing, also where
// the destination is transparent. With other channel counts each common channel is covered by the layer
// value weighted by itself: destination * (255 - w) / 255 + layer * w / 255, with w = layer * weight.
ZAVREK_IMAGE_OPERATION_EXPORT void blendNormal(const NMedia::ToolkitImage& layer,
                                               NMedia::ToolkitImage& destination, float opacity, int x0,
                                               int y0, const NMedia::ToolkitImage* mask);

} // namespace NImage
