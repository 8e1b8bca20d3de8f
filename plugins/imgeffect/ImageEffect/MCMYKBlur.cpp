#include "ImageEffect/MCMYKBlur.h"

#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(MCMYKBlur, "MChannelBlur", MCMYKBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "CMYK");)

bool MCMYKBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    if (image.is_empty() || image.spectrum() < 3)
        return true;
    auto view = image.get_shared_channels(0, 2);
    ToolkitImage inks = view.get_RGBtoCMY().CMYtoCMYK();
    const Params p = readParameters(task);
    const float amounts[4] = {p.Cyan, p.Magenta, p.Yellow, p.Black};
    for (int channel = 0; channel < 4; ++channel)
        (void)blurChannel(inks, channel, amounts[channel]);
    inks.CMYKtoCMY().CMYtoRGB();
    view = inks;
    return true;
}

} // namespace NImage
