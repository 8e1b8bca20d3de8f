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
            float source[4];
            float target[4];
            for (int c = 0; c < 4; ++c) {
                source[c] = layer(x - x0, y - y0, 0, c);
                target[c] = destination(x, y, 0, c);
            }
            overPixel(source, weight, target);
            for (int c = 0; c < 4; ++c)
                destination(x, y, 0, c) = target[c];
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
