/*
 * Lays one image over another in place, with a formula chosen by a mode index. The dispatcher
 * picks a routine from a table, and every routine except the one for "Normal" only hands its
 * per-sample formula to a shared frame. That frame cuts the layer to the overlap, works out one
 * row of weights at a time and runs the formula over the row for each channel. Nothing is kept
 * between calls: the destination is both an input and the result, so the order in which layers are
 * laid matters.
 */
#include "ImageEffect/BlendModes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NImage {

namespace {

// Only "Add" and "Difference" go through here; the other formulas are stored as they come out. A
// NaN ends as 0, since max keeps its first argument when the comparison fails.
float clamped(float value)
{
    return std::min(255.0f, std::max(0.0f, value));
}

// Runs the formula along one row of one channel: plain counted loops over contiguous floats, the weight one
// value or a row of its own, which the compiler turns into vector code.
template <class Formula>
void blendRow(const float* __restrict layer, float* __restrict destination, const float* __restrict weights,
              float opacity, int n, Formula formula)
{
    // The rows are declared __restrict, so the layer must not share its samples with the
    // destination. Null weights mean that the opacity alone holds for the whole row; the choice is
    // made once, outside the loops.
    if (weights) {
        for (int i = 0; i < n; ++i)
            destination[i] = formula(layer[i], destination[i], weights[i]);
        return;
    }
    for (int i = 0; i < n; ++i)
        destination[i] = formula(layer[i], destination[i], opacity);
}

// The frame of every mode but "Normal": each channel both images have, through the formula of the mode,
// which gets the layer value S, the destination value D and the weight a; row by row and channel by
// channel over the overlap.
template <class Formula>
void blendChannels(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                   const ToolkitImage* mask, Formula formula)
{
    if (layer.is_empty() || destination.is_empty())
        return;
    // A fourth channel that only one image has is left out. One that both have goes through the
    // formula like any other and does not weigh the colours.
    const int channels = std::min(layer.spectrum(), destination.spectrum());
    // The bounds are in 64 bits so that x0 plus the width cannot overflow. A layer 100 wide at x0
    // = -30 over a destination 50 wide gives columns 0 to 50, read from layer column 30 on.
    const int64_t xStart = std::max<int64_t>(x0, 0);
    const int64_t yStart = std::max<int64_t>(y0, 0);
    const int64_t xEnd = std::min<int64_t>(destination.width(), int64_t(x0) + layer.width());
    const int64_t yEnd = std::min<int64_t>(destination.height(), int64_t(y0) + layer.height());
    if (xStart >= xEnd || yStart >= yEnd)
        return;
    const int n = static_cast<int>(xEnd - xStart);
    // An empty mask counts as no mask, so the plain opacity holds everywhere.
    const bool masked = mask && !mask->is_empty();
    // A pixel outside a smaller mask has weight 0.
    std::vector<float> weights(masked ? static_cast<std::size_t>(n) : 0, 0.0f);
    // The mask lies in the destination's coordinates and does not move with the layer. With xStart
    // 40, n 50 and a mask 60 wide, 20 columns are read from it and the other 30 keep the 0 they
    // were created with.
    const int maskColumns = masked ? static_cast<int>(std::clamp<int64_t>(mask->width() - xStart, 0, n)) : 0;
    for (int64_t y = yStart; y < yEnd; ++y) {
        const int row = static_cast<int>(y);
        if (masked && y < mask->height() && maskColumns > 0) {
            const float* m = mask->data(static_cast<int>(xStart), row, 0, 0);
            for (int i = 0; i < maskColumns; ++i)
                weights[static_cast<std::size_t>(i)] = opacity * m[i];
        } else if (masked) {
            // Below the mask's last row the weights of the row before are still in the buffer, so
            // they must be wiped.
            std::fill(weights.begin(), weights.end(), 0.0f);
        }
        // The channels are the inner loop so that the weights of a row are computed once and serve
        // them all.
        for (int c = 0; c < channels; ++c)
            blendRow(layer.data(static_cast<int>(xStart - x0), static_cast<int>(y - y0), 0, c),
                     destination.data(static_cast<int>(xStart), row, 0, c), masked ? weights.data() : nullptr,
                     opacity, n, formula);
    }
}

} // namespace

void blendNone(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
               const ToolkitImage* mask)
{
    // A weight of 0 writes 0 here, as it does in "Multiply", "Lighten" and "Darken". In the other
    // formulas of this frame it keeps the destination, up to rounding.
    blendChannels(layer, destination, opacity, x0, y0, mask, [](float s, float, float a) { return a * s; });
}

void blendAdd(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
              const ToolkitImage* mask)
{
    // With D = 200, S = 200 and a = 0.5 the sum is 300 and is stored as 255.
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return clamped(d + a * s); });
}

void blendDifference(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                     const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return clamped(d - a * s); });
}

void blendMultiply(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                   const ToolkitImage* mask)
{
    // The weight scales the layer's value before the product: D = 100, S = 128 and a = 0.5 give
    // 100 · 64 / 255, about 25.1.
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return d * (a * s / 255.0f); });
}

void blendScreen(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                 const ToolkitImage* mask)
{
    // Through a lambda rather than the function's address, which the row's loop would call sample by sample.
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return screenSample(s, d, a); });
}

void blendOverlay(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                  const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask, [](float s, float d, float a) {
        // For S = 200, a destination of 100 takes the first form and gives about 156.9, one of 200
        // takes the second and gives about 231.3. At 127.5 both forms give S, so there is no jump.
        const float f = d < kHalfScale ? 2.0f * s * d / 255.0f : lightForm(s, d);
        return (1.0f - a) * d + a * f;
    });
}

void blendHardLight(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                    const ToolkitImage* mask)
{
    // With S = 200 and D = 100 the layer's value selects the second form and gives about 188.1,
    // where the overlay gives about 156.9.
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return hardLightSample(s, d, a); });
}

void blendSoftLight(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                    const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask, [](float s, float d, float a) {
        const float sf = s / 255.0f;
        const float df = d / 255.0f;
        const float twice = 2.0f * sf;
        // A layer at half scale makes twice equal 1 and returns df unchanged; black gives df²,
        // white 2·df − df². For inputs in 0 ... 1 the result lies between those two, so no clamp
        // is needed.
        const float soft = (1.0f - twice) * df * df + twice * df;
        return 255.0f * ((1.0f - a) * df + a * soft);
    });
}

void blendLighten(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                  const ToolkitImage* mask)
{
    // The weight scales the larger value and does not mix it with D: D = 100, S = 200 and a = 0.5
    // give 100.
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return a * std::max(d, s); });
}

void blendDarken(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                 const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return a * std::min(d, s); });
}

void blendMix(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
              const ToolkitImage* mask)
{
    // A weight outside 0 ... 1 carries the result beyond both values, as nothing clamps it.
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return (1.0f - a) * d + a * s; });
}

void blendImages(uint64_t mode, const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0,
                 int y0, const ToolkitImage* mask)
{
    using Routine = void (*)(const ToolkitImage&, ToolkitImage&, float, int, int, const ToolkitImage*);
    // The order must follow BlendMode entry by entry. All routines share one signature, so the
    // compiler would accept a swapped pair.
    static const Routine routines[] = {blendNone,     blendNormal,    blendAdd,      blendDifference,
                                       blendMultiply, blendScreen,    blendOverlay,  blendLighten,
                                       blendDarken,   blendSoftLight, blendHardLight};
    // The index is unsigned, so this one test covers every value outside the table.
    if (mode < sizeof(routines) / sizeof(routines[0]))
        routines[mode](layer, destination, opacity, x0, y0, mask);
}

} // namespace NImage
