#include "ImageEffect/MHSVCurves.h"

#include "Media/Toolkit/ImageToolkit.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(MHSVCurves, "MColorCurve", ZAVREK_NO_PARAMETERS,
                          EffectDefinition::subOperation(type, "HSV");)

namespace {
// The curves of the space, after the common "Default".
const std::vector<MColorCurve::ChannelCurve>& hsvChannels()
{
    static const std::vector<MColorCurve::ChannelCurve> curves{
        {"Hue", NCore::RGBColor{255, 0, 0, 255}},
        {"Saturation", NCore::RGBColor{128, 128, 128, 255}},
        {"Value", NCore::RGBColor{255, 255, 255, 255}}};
    return curves;
}
} // namespace

bool MHSVCurves::initialize()
{
    return initializeChannels(nullptr, hsvChannels());
}

bool MHSVCurves::initializeAsCopyOf(const NReflection::MObject& source)
{
    return initializeChannels(&source, hsvChannels());
}

// Hue in degrees and saturation and value on 0 ... 1 are brought to 0 ... 255 for the curves; the whole
// image is scaled, so alpha goes there and back unchanged but for rounding.
void MHSVCurves::throughSpace(NMedia::ToolkitImage& image,
                              const std::function<void(NMedia::ToolkitImage& converted)>& map) const
{
    auto colours = image.get_shared_channels(0, 2);
    colours.RGBtoHSV();
    image.get_shared_channel(0) /= 360.0f;
    image *= SampleMaximum;
    map(image);
    image /= SampleMaximum;
    image.get_shared_channel(0) *= 360.0f;
    colours.HSVtoRGB();
}

} // namespace NImage
