/*
 * Blurs the channels of a picture in a chosen colour space, each by its own amount.
 * blurInColourSpace runs inside an EffectFrame: the amounts become sigmas in pixels first, then
 * the three colours go into the space, are blurred channel by channel and come back. The
 * conversion has to enclose the blur, since each amount belongs to a channel of the space. A false
 * from any step ends the sequence and becomes the result of the frame's work.
 */
#include "ImageEffect/MChannelBlur.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(MChannelBlur, "MOperation", MChannelBlur_PARAMETERS,
                     EffectDefinition::subOperationBase(type);)

bool MChannelBlur::applyBlur(NMedia::ToolkitImage&, const TaskShared&)
{
    return false;
}

bool MChannelBlur::blurInColourSpace(NMedia::ToolkitImage& image, ColourSpace space,
                                     const float (&amounts)[3], const TaskShared& task)
{
    if (image.spectrum() < 3)
        return false;
    return EffectFrame::run(image, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        float sigmas[3];
        // With no blur left the picture is not even taken into the colour space and back.
        if (!pixelSigmas(amounts, 3, frame.width(), frame.height(), sigmas))
            return true;
        FramePlanes& colours = frame.picture();
        // Each pixel is converted on its own, so a band of rows converts as the whole picture would.
        const auto convert = [&](bool into) {
            // RGB short-circuits to true, so its channels are blurred as they are, without a pass
            // over the rows.
            return space == ColourSpace::RGB ||
                   frame.toolkitRowBands(colours, 0, [space, into](ToolkitImage& band, int) {
                       convertColours(band, space, into);
                   });
        };
        if (!convert(true))
            return false;
        if (!blurPlanes(frame, frame.toolkitPicture(), sigmas, 3))
            return false;
        return convert(false);
    });
}

bool MChannelBlur::pixelSigmas(const float* amounts, int count, int width, int height, float* sigmas)
{
    const float largest = float(std::max(width, height));
    bool any = false;
    for (int c = 0; c < count; ++c) {
        // A negative amount scales with the picture: -2 on 1920 by 1080 gives -2 * 1920 / -100 =
        // 38.4 pixels, while 2 means 2 pixels at any size.
        const float sigma = amounts[c] < 0.0f ? amounts[c] * largest / -100.0f : amounts[c];
        // An amount that is no number fails this comparison too and so becomes 0.
        sigmas[c] = sigma >= 0.1f ? sigma : 0.0f;
        any = any || sigmas[c] > 0.0f;
    }
    return any;
}

bool MChannelBlur::blurPlanes(EffectFrame& frame, NMedia::ToolkitImage& planes, const float* sigmas,
                              int count)
{
    for (int c = 0; c < count; ++c) {
        FramePlanes plane = FramePlanes::viewOf(planes, c, 1);
        if (sigmas[c] > 0.0f && !frame.blur(plane, sigmas[c]))
            return false;
    }
    return true;
}

// Each case pairs two conversions that undo each other, as blurInColourSpace calls this once each
// way. Lab passes through XYZ in both directions.
void MChannelBlur::convertColours(NMedia::ToolkitImage& colours, ColourSpace space, bool into)
{
    switch (space) {
    case ColourSpace::HSV:
        (void)(into ? colours.RGBtoHSV() : colours.HSVtoRGB());
        break;
    case ColourSpace::Lab:
        (void)(into ? colours.RGBtoXYZ().XYZtoLab() : colours.LabtoXYZ().XYZtoRGB());
        break;
    case ColourSpace::YCbCr:
        if (into)
            toYCbCr(colours);
        else
            fromYCbCr(colours);
        break;
    case ColourSpace::RGB:
        break;
    }
}

} // namespace NImage
