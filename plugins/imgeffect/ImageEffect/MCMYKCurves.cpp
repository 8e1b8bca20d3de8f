#include "ImageEffect/MCMYKCurves.h"

#include "Media/ImageToolkit.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(MCMYKCurves, "MColorCurve", ZAVREK_NO_PARAMETERS,
                          EffectDefinition::subOperation(type, "CMYK");)

bool MCMYKCurves::initialize()
{
    MColorCurve::initialize();
    addChannelCurves({{"Cyan", NCore::RGBColor{0, 255, 255, 255}},
                      {"Magenta", NCore::RGBColor{255, 0, 255, 255}},
                      {"Yellow", NCore::RGBColor{255, 255, 0, 255}},
                      {"Black", NCore::RGBColor{0, 0, 0, 255}}});
    return true;
}

bool MCMYKCurves::applyCurves(NMedia::ToolkitImage& image, const TaskShared& task)
{
    if (image.spectrum() < 3)
        return false;
    NMedia::ToolkitImage inks = image.get_channels(0, 2);
    inks.RGBtoCMY().CMYtoCMYK();
    (void)MColorCurve::applyCurves(inks, task);
    inks.CMYKtoCMY().CMYtoRGB();
    image.draw_image(0, 0, 0, 0, inks);
    return true;
}
} // namespace NImage
