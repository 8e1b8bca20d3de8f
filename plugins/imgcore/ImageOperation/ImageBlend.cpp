#include "ImageOperation/ImageBlend.h"

#include "Core/WideVectors.h"

namespace NImage {

using NMedia::ToolkitImage;

namespace {

// overPixel's arithmetic with its branches taken as choices between values, which the compiler turns into
// vector code: every value a pixel can get is worked out and the one overPixel gives kept. GCC makes the
// choices lane by lane only when it need not keep floating-point exceptions, which nothing here looks at;
// the values are the same either way.
#if defined(__GNUC__) && !defined(__clang__)
#define ZAVREK_CHOICES_IN_LANES __attribute__((optimize("no-trapping-math")))
#else
#define ZAVREK_CHOICES_IN_LANES
#endif

ZAVREK_CHOICES_IN_LANES ZAVREK_WIDE_INLINE void overColourLine(const float (&colour)[3], float weight,
                                                               const float* __restrict layerAlpha,
                                                               float* __restrict red, float* __restrict green,
                                                               float* __restrict blue,
                                                               float* __restrict alpha, int count)
{
    const float l0 = colour[0];
    const float l1 = colour[1];
    const float l2 = colour[2];
    for (int x = 0; x < count; ++x) {
        const auto as = static_cast<float>(double(weight) * layerAlpha[x] / 255.0);
        const float d3 = alpha[x];
        const auto ad = static_cast<float>(double(d3) / 255.0);
        const float ao = as + (1.0f - as) * ad;
        const float d0 = red[x];
        const float d1 = green[x];
        const float d2 = blue[x];
        const float over0 = (as * l0 + (1.0f - as) * d0 * ad) / ao;
        const float over1 = (as * l1 + (1.0f - as) * d1 * ad) / ao;
        const float over2 = (as * l2 + (1.0f - as) * d2 * ad) / ao;
        const auto over3 = static_cast<float>(double(ao) * 255.0);
        const auto shown3 = static_cast<float>(double(as) * 255.0);
        // Over an opaque part: the blend where some alpha results; over a transparent one: the layer where
        // it shows at all.
        // (Without short cuts: a choice the compiler can make lane by lane.)
        const bool onto = ad > 0.0f;
        const bool blended = onto & (ao > 0.0f);
        const bool shown = !onto & (as > 0.0f);
        const float to0 = shown ? l0 : d0;
        const float to1 = shown ? l1 : d1;
        const float to2 = shown ? l2 : d2;
        const float to3 = shown ? shown3 : d3;
        red[x] = blended ? over0 : to0;
        green[x] = blended ? over1 : to1;
        blue[x] = blended ? over2 : to2;
        alpha[x] = blended ? over3 : to3;
    }
}

#define ZAVREK_OVER_PARAMETERS                                                                               \
    (const float(&colour)[3], float weight, const float* layerAlpha, float* red, float* green, float* blue,  \
     float* alpha, int count)

ZAVREK_CHOICES_IN_LANES void overColourLinesBaseline ZAVREK_OVER_PARAMETERS
{
    overColourLine(colour, weight, layerAlpha, red, green, blue, alpha, count);
}

#ifdef ZAVREK_WIDE_VECTORS
ZAVREK_CHOICES_IN_LANES ZAVREK_WIDE_TARGET void overColourLinesWide ZAVREK_OVER_PARAMETERS
{
    overColourLine(colour, weight, layerAlpha, red, green, blue, alpha, count);
}
#endif

#undef ZAVREK_OVER_PARAMETERS

} // namespace

void overColourRow(const float (&colour)[3], float weight, const float* layerAlpha, float* const (&planes)[4],
                   int count)
{
#ifdef ZAVREK_WIDE_VECTORS
    if (NCore::WideVectors::available()) {
        overColourLinesWide(colour, weight, layerAlpha, planes[0], planes[1], planes[2], planes[3], count);
        return;
    }
#endif
    overColourLinesBaseline(colour, weight, layerAlpha, planes[0], planes[1], planes[2], planes[3], count);
}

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
