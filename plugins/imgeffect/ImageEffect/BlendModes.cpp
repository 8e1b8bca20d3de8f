#include "ImageEffect/BlendModes.h"

#include "ImageEffect/EffectDefinition.h"

#include <algorithm>

namespace NImage {

namespace {

float clamped(float value)
{
    return std::min(255.0f, std::max(0.0f, value));
}

// The frame of every mode but "Normal": each channel both images have, through the formula of the mode,
// which gets the layer value S, the destination value D and the weight a.
template <class Formula>
void blendChannels(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                   const ToolkitImage* mask, Formula formula)
{
    if (layer.is_empty() || destination.is_empty())
        return;
    const int channels = std::min(layer.spectrum(), destination.spectrum());
    BlendFrame::forEachPixel(layer, destination, opacity, x0, y0, mask, [&](int x, int y, float a) {
        for (int c = 0; c < channels; ++c) {
            float& d = destination(x, y, 0, c);
            d = formula(layer(x - x0, y - y0, 0, c), d, a);
        }
    });
}

} // namespace

void blendNone(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
               const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask, [](float s, float, float a) { return a * s; });
}

void blendAdd(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
              const ToolkitImage* mask)
{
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
    blendChannels(layer, destination, opacity, x0, y0, mask, [](float s, float d, float a) {
        return static_cast<float>(double(d) * (double(a * s) / 255.0));
    });
}

void blendScreen(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                 const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask, screenSample);
}

void blendOverlay(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                  const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask, [](float s, float d, float a) {
        const double f = d < kHalfScale ? double(2.0f * s * d) / 255.0 : lightForm(s, d);
        return static_cast<float>(double((1.0f - a) * d) + double(a) * f);
    });
}

void blendHardLight(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                    const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask, hardLightSample);
}

void blendSoftLight(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                    const ToolkitImage* mask)
{
    blendChannels(layer, destination, opacity, x0, y0, mask, [](float s, float d, float a) {
        const float sf = static_cast<float>(double(s) / 255.0);
        const float df = static_cast<float>(double(d) / 255.0);
        const float twice = 2.0f * sf;
        const float twiceTimesD = twice * df;
        const double soft = (1.0 - double(twice)) * double(df) * double(df) + double(twiceTimesD);
        return static_cast<float>(255.0 * (double((1.0f - a) * df) + double(a) * soft));
    });
}

void blendLighten(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                  const ToolkitImage* mask)
{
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
    blendChannels(layer, destination, opacity, x0, y0, mask,
                  [](float s, float d, float a) { return (1.0f - a) * d + a * s; });
}

void blendImages(uint64_t mode, const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0,
                 int y0, const ToolkitImage* mask)
{
    using Routine = void (*)(const ToolkitImage&, ToolkitImage&, float, int, int, const ToolkitImage*);
    static const Routine routines[] = {blendNone,     blendNormal,    blendAdd,      blendDifference,
                                       blendMultiply, blendScreen,    blendOverlay,  blendLighten,
                                       blendDarken,   blendSoftLight, blendHardLight};
    if (mode < sizeof(routines) / sizeof(routines[0]))
        routines[mode](layer, destination, opacity, x0, y0, mask);
}

bool blendInRowBands(EffectFrame& frame, uint64_t mode, const ToolkitImage& layer, float opacity)
{
    return frame.toolkitRowBands(frame.picture(), 0, [&](ToolkitImage& band, int top) {
        (void)onColourAndAlpha(band, [&](ToolkitImage& rgba) {
            blendImages(mode, layer, rgba, opacity, 0, -top, nullptr);
            return true;
        });
    });
}

std::shared_ptr<NProcess::MStringChoiceParameter> createBlendModeParameter(const std::string& name,
                                                                           uint64_t defaultIndex)
{
    return EffectDefinition::blendModes(defaultIndex).make<NProcess::MStringChoiceParameter>(name.c_str());
}

} // namespace NImage
