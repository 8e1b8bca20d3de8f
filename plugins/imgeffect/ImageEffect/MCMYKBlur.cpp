#include "ImageEffect/MCMYKBlur.h"

#include "ImageEffect/EffectFrame.h"

namespace NImage {

#define MCMYKBlur_PARAMETERS(P)                                                                              \
    P(Cyan, real(0.0, 0.0, 100.0, 0.1), label("Cyan", "Cyan Channel"))                                       \
    P(Magenta, real(0.0, 0.0, 100.0, 0.1), label("Magenta", "Magenta Channel"))                              \
    P(Yellow, real(0.0, 0.0, 100.0, 0.1), label("Yellow", "Yellow Channel"))                                 \
    P(Black, real(0.0, 0.0, 100.0, 0.1), label("Black", "Black Channel"))

ZAVREK_DEFINE_EFFECT(MCMYKBlur, "MChannelBlur", MCMYKBlur_FIELDS, MCMYKBlur_PARAMETERS,
                     EffectDefinition::subOperation(type, "CMYK");)

bool MCMYKBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    if (image.is_empty() || image.spectrum() < 3)
        return true;
    auto view = image.get_shared_channels(0, 2);
    ToolkitImage inks = view.get_RGBtoCMY().CMYtoCMYK();
    const std::shared_ptr<MFloatParameter> amounts[4] = {getCyan(), getMagenta(), getYellow(), getBlack()};
    for (int channel = 0; channel < 4; ++channel)
        (void)blurChannel(inks, channel, valueOf(amounts[channel], task));
    inks.CMYKtoCMY().CMYtoRGB();
    view = inks;
    return true;
}

} // namespace NImage
