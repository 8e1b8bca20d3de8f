#pragma once

// The blend modes with which an effect lays a layer over the frame, addressed by their place in the list of
// the string-choice parameter that offers them: "None", "Normal", "Add", "Difference", "Multiply", "Screen",
// "Overlay", "Lighten", "Darken", "Soft Light", "Hard Light"; and the plain mix, which no list offers.
//
// Every routine lays the layer's top-left sample at (x0, y0) of the destination and changes only the
// overlap, in slice 0, channel c of the layer onto channel c of the destination for the channels both have.
// The weight of a destination pixel is the opacity, times the mask's first channel there when a mask is
// given (a factor, used as it is; a pixel outside a smaller mask has weight 0). Values are on the 0 ... 255
// scale. "Normal" is the image core's (ImageOperation/ImageBlend.h).

#include "ImageOperation/ImageBlend.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <cstdint>

namespace NImage {

using NMedia::ToolkitImage;

enum class BlendMode : uint64_t {
    None,
    Normal,
    Add,
    Difference,
    Multiply,
    Screen,
    Overlay,
    Lighten,
    Darken,
    SoftLight,
    HardLight
};

// Runs the mode of the index; an index past "Hard Light" changes nothing.
void blendImages(uint64_t mode, const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0,
                 int y0, const ToolkitImage* mask);

// a·S: the destination's value is not used.
void blendNone(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
               const ToolkitImage* mask);
// D + a·S, clamped to 0 ... 255.
void blendAdd(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
              const ToolkitImage* mask);
// D − a·S, clamped to 0 ... 255: a clamped subtraction, not the absolute difference.
void blendDifference(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                     const ToolkitImage* mask);
// D · a·S / 255.
void blendMultiply(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                   const ToolkitImage* mask);
// (1 − a)·D + a·(255 − (255 − S)(255 − D)/255).
void blendScreen(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                 const ToolkitImage* mask);
// (1 − a)·D + a·f, f = 2SD/255 below a destination of 127.5, else 255 − 2(255 − S)(255 − D)/255. The two
// forms meet at half scale, so that neither leaves 0 ... 255.
void blendOverlay(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                  const ToolkitImage* mask);
// a·max(D, S): with a weight below 1 it darkens.
void blendLighten(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                  const ToolkitImage* mask);
// a·min(D, S).
void blendDarken(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                 const ToolkitImage* mask);
// 255·((1 − a)·d + a·((1 − 2s)·d² + 2s·d)) with s = S/255 and d = D/255.
void blendSoftLight(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                    const ToolkitImage* mask);
// As "Overlay", decided by the layer's value instead of the destination's.
void blendHardLight(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
                    const ToolkitImage* mask);
// (1 − a)·D + a·S.
void blendMix(const ToolkitImage& layer, ToolkitImage& destination, float opacity, int x0, int y0,
              const ToolkitImage* mask);

// One sample of "Screen": (1 − a)·D + a·(255 − (255 − S)(255 − D)/255); for the passes of a frame that lay
// a layer of their own in this mode. In single precision, so that a row of them runs as vector code.
inline float screenSample(float s, float d, float a)
{
    const float screened = 255.0f - (255.0f - s) * (255.0f - d) / 255.0f;
    return (1.0f - a) * d + a * screened;
}

// The overlay and the hard light switch forms at half scale, where both give the other value: the first
// form would pass 255 above it, the second fall below 0 beneath it.
constexpr float kHalfScale = 127.5f;

// The second form of the overlay and the hard light: 255 − 2(255 − S)(255 − D)/255.
inline float lightForm(float s, float d)
{
    return 255.0f - 2.0f * (255.0f - s) * (255.0f - d) / 255.0f;
}

// One sample of "Hard Light", as screenSample.
inline float hardLightSample(float s, float d, float a)
{
    const float f = s < kHalfScale ? 2.0f * s * d / 255.0f : lightForm(s, d);
    return (1.0f - a) * d + a * f;
}

} // namespace NImage
