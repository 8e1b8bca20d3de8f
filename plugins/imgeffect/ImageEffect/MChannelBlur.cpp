#include "ImageEffect/MChannelBlur.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/PixelRoutines.h"
#include "Media/ImageToolkit.h"

namespace NImage {

#define MChannelBlur_PARAMETERS(P) P(Blur, unset(), label("", "").widget("WCurveChoiceParameter"))

ZAVREK_DEFINE_EFFECT(MChannelBlur, "MOperation", MChannelBlur_FIELDS, MChannelBlur_PARAMETERS,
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
                                     const std::shared_ptr<NProcess::MFloatParameter> (&amounts)[3],
                                     const TaskShared& task)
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
    const auto context = getOperationContext(task);
    for (int c = 0; c < 3; ++c)
        (void)blurChannel(colours, c, amounts[c] ? amounts[c]->getValue(context) : 0.0f);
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
