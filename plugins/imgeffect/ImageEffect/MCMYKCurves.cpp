#include "ImageEffect/MCMYKCurves.h"

#include "Media/Toolkit/ImageToolkit.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(MCMYKCurves, "MColorCurve", ZAVREK_NO_PARAMETERS,
                          EffectDefinition::subOperation(type, "CMYK");)

namespace {
// The curves of the space, after the common "Default".
const std::vector<MColorCurve::ChannelCurve>& cmykChannels()
{
    static const std::vector<MColorCurve::ChannelCurve> curves{{"Cyan", NCore::RGBColor{0, 255, 255, 255}},
                                                               {"Magenta", NCore::RGBColor{255, 0, 255, 255}},
                                                               {"Yellow", NCore::RGBColor{255, 255, 0, 255}},
                                                               {"Black", NCore::RGBColor{0, 0, 0, 255}}};
    return curves;
}
} // namespace

bool MCMYKCurves::initialize()
{
    return initializeChannels(nullptr, cmykChannels());
}

bool MCMYKCurves::initializeAsCopyOf(const NReflection::MObject& source)
{
    return initializeChannels(&source, cmykChannels());
}

// The inks are four channels where the colours are three, so they are mapped on a copy of their own.
void MCMYKCurves::throughSpace(NMedia::ToolkitImage& image,
                               const std::function<void(NMedia::ToolkitImage& converted)>& map) const
{
    NMedia::ToolkitImage inks = image.get_channels(0, 2);
    inks.RGBtoCMY().CMYtoCMYK();
    map(inks);
    inks.CMYKtoCMY().CMYtoRGB();
    image.draw_image(0, 0, 0, 0, inks);
}

} // namespace NImage
