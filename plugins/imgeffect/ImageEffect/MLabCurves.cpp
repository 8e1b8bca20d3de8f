#include "ImageEffect/MLabCurves.h"

#include "Media/Toolkit/ImageToolkit.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(MLabCurves, "MColorCurve", ZAVREK_NO_PARAMETERS,
                          EffectDefinition::subOperation(type, "Lab");)

namespace {
// The curves of the space, after the common "Default".
const std::vector<MColorCurve::ChannelCurve>& labChannels()
{
    static const std::vector<MColorCurve::ChannelCurve> curves{
        {"Lightness", NCore::RGBColor{255, 255, 255, 255}},
        {"a", NCore::RGBColor{255, 255, 255, 255}},
        {"b", NCore::RGBColor{255, 255, 255, 255}}};
    return curves;
}
} // namespace

bool MLabCurves::initialize()
{
    return initializeChannels(nullptr, labChannels());
}

bool MLabCurves::initializeAsCopyOf(const NReflection::MObject& source)
{
    return initializeChannels(&source, labChannels());
}

// The three channels are shifted up by 128, the lightness too, so that a and b, which run below 0, meet
// the curves on 0 ... 255.
void MLabCurves::throughSpace(NMedia::ToolkitImage& image,
                              const std::function<void(NMedia::ToolkitImage& converted)>& map) const
{
    auto colours = image.get_shared_channels(0, 2);
    colours.RGBtoXYZ().XYZtoLab();
    colours += 128.0f;
    map(image);
    colours -= 128.0f;
    colours.LabtoXYZ().XYZtoRGB();
}

} // namespace NImage
