#include "ImageEffect/MChannelBlur.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/PixelRoutines.h"
#include "Media/ImageToolkit.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(MChannelBlur, "MOperation", MChannelBlur_PARAMETERS,
                     EffectDefinition::subOperationBase(type);)

bool MChannelBlur::applyBlur(NMedia::ToolkitImage&, const TaskShared&)
{
    return false;
}

bool MChannelBlur::blurChannel(NMedia::ToolkitImage& image, int channel, float sigma)
{
    if (channel < 0 || channel >= image.spectrum())
        return true;
    auto view = image.get_shared_channel(channel);
    blurImage(view, sigma, false);
    return true;
}

bool MChannelBlur::blurInColourSpace(NMedia::ToolkitImage& image, ColourSpace space,
                                     const float (&amounts)[3])
{
    if (image.spectrum() < 3)
        return false;
    auto colours = image.get_shared_channels(0, 2);
    switch (space) {
    case ColourSpace::HSV:
        colours.RGBtoHSV();
        break;
    case ColourSpace::Lab:
        colours.RGBtoXYZ().XYZtoLab();
        break;
    case ColourSpace::YCbCr:
        toYCbCr(colours);
        break;
    case ColourSpace::RGB:
        break;
    }
    for (int c = 0; c < 3; ++c)
        (void)blurChannel(colours, c, amounts[c]);
    switch (space) {
    case ColourSpace::HSV:
        colours.HSVtoRGB();
        break;
    case ColourSpace::Lab:
        colours.LabtoXYZ().XYZtoRGB();
        break;
    case ColourSpace::YCbCr:
        fromYCbCr(colours);
        break;
    case ColourSpace::RGB:
        break;
    }
    return true;
}

} // namespace NImage
