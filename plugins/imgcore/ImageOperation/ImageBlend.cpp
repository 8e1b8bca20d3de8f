#include "ImageOperation/ImageBlend.h"

namespace NImage {

using NMedia::ToolkitImage;

void blendNormal(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                 const ToolkitImage* mask)
{
    if (layer.is_empty() || destination.is_empty())
        return;
    const int channels = std::min(layer.spectrum(), destination.spectrum());
    if (channels == 4) {
        BlendFrame::forEachPixel(layer, destination, opacity, x0, y0, mask, [&](int x, int y, float weight) {
            const int lx = x - x0;
            const int ly = y - y0;
            const float as = static_cast<float>(double(weight) * layer(lx, ly, 0, 3) / 255.0);
            const float ad = static_cast<float>(double(destination(x, y, 0, 3)) / 255.0);
            if (ad > 0.0f) {
                const float ao = as + (1.0f - as) * ad;
                if (!(ao > 0.0f))
                    return;
                for (int c = 0; c < 3; ++c)
                    destination(x, y, 0, c) =
                        (as * layer(lx, ly, 0, c) + (1.0f - as) * destination(x, y, 0, c) * ad) / ao;
                destination(x, y, 0, 3) = static_cast<float>(double(ao) * 255.0);
                return;
            }
            // Over a transparent pixel the layer shows as far as its weight reaches: at weight 0, nothing.
            if (!(as > 0.0f))
                return;
            for (int c = 0; c < 3; ++c)
                destination(x, y, 0, c) = layer(lx, ly, 0, c);
            destination(x, y, 0, 3) = static_cast<float>(double(as) * 255.0);
        });
        return;
    }
    BlendFrame::forEachPixel(layer, destination, opacity, x0, y0, mask, [&](int x, int y, float weight) {
        for (int c = 0; c < channels; ++c) {
            const float source = layer(x - x0, y - y0, 0, c);
            const float k = weight * source;
            const double d = destination(x, y, 0, c);
            destination(x, y, 0, c) =
                static_cast<float>((255.0 - k) * d / 255.0 + double(k * source) / 255.0);
        }
    });
}

} // namespace NImage
