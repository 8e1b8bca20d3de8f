/*
 * Supplies the curve list and the YCbCr round trip for the base class; a new object and a copy are
 * both set up from the same list.
 */
#include "ImageEffect/MYCbCrCurves.h"

#include "ImageEffect/ColourRoutines.h"
#include "Media/Toolkit/ImageToolkit.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(MYCbCrCurves, "MColorCurve", ZAVREK_NO_PARAMETERS,
                          EffectDefinition::subOperation(type, "YCbCr");)

namespace {
// The curves of the space, after the common "Default".
const std::vector<MColorCurve::ChannelCurve>& ycbcrChannels()
{
    static const std::vector<MColorCurve::ChannelCurve> curves{
        {"Luminance", NCore::RGBColor{255, 255, 255, 255}},
        {"Blue Chromiance", NCore::RGBColor{0, 0, 255, 255}},
        {"Red Chromiance", NCore::RGBColor{255, 0, 0, 255}}};
    return curves;
}
} // namespace

bool MYCbCrCurves::initialize()
{
    return initializeChannels(nullptr, ycbcrChannels());
}

bool MYCbCrCurves::initializeAsCopyOf(const NReflection::MObject& source)
{
    return initializeChannels(&source, ycbcrChannels());
}

void MYCbCrCurves::throughSpace(NMedia::ToolkitImage& image,
                                const std::function<void(NMedia::ToolkitImage& converted)>& map) const
{
    // This is a view, not a copy: converting it rewrites the image's first three channels, so map
    // meets YCbCr values there. The image must have at least three channels; a fourth is not
    // converted.
    auto colours = image.get_shared_channels(0, 2);
    toYCbCr(colours);
    map(image);
    fromYCbCr(colours);
}

} // namespace NImage
