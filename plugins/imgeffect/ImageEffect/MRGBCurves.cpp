#include "ImageEffect/MRGBCurves.h"

#include "Media/Toolkit/ImageToolkit.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(MRGBCurves, "MColorCurve", ZAVREK_NO_PARAMETERS,
                          EffectDefinition::subOperation(type, "RGB");)

namespace {
// The curves of the space, after the common "Default".
const std::vector<MColorCurve::ChannelCurve>& rgbChannels()
{
    static const std::vector<MColorCurve::ChannelCurve> curves{
        {"RGB", NCore::RGBColor{255, 255, 255, 255}},
        {"Red", NCore::RGBColor{255, 0, 0, 255}},
        {"Green", NCore::RGBColor{0, 255, 0, 255}},
        {"Blue", NCore::RGBColor{0, 0, 255, 255}},
        {"Alpha", NCore::RGBColor{128, 128, 128, 255}}};
    return curves;
}
} // namespace

bool MRGBCurves::initialize()
{
    return initializeChannels(nullptr, rgbChannels());
}

bool MRGBCurves::initializeAsCopyOf(const NReflection::MObject& source)
{
    return initializeChannels(&source, rgbChannels());
}

namespace {

// The items after "Default": the common curve, then one per channel.
constexpr int32_t kCommonCurve = 1;
constexpr uint64_t kFirstChannelCurve = 2;
constexpr int32_t kAlphaCurve = 5;

} // namespace

// A grey picture has its grey channel first and its alpha, when it has one, second: there the common curve
// maps the grey channel and the alpha curve the alpha, and the colour curves have no channel of theirs.
bool MRGBCurves::applyCurves(NMedia::ToolkitImage& image, const TaskShared&)
{
    const auto curves = getCurves();
    const auto items = curves ? curves->getItems() : nullptr;
    if (!items || items->getItemCount() == 0)
        return false;
    const auto common = getChannelCurve(kCommonCurve);
    if (image.spectrum() < 3) {
        applyChannelCurve(image, common, 0, SampleMinimum, SampleMaximum);
        applyChannelCurve(image, getChannelCurve(kAlphaCurve), 1, SampleMinimum, SampleMaximum);
        return true;
    }
    for (int32_t channel = 0; channel < 3; ++channel)
        applyChannelCurve(image, common, channel, SampleMinimum, SampleMaximum);
    return applyChannelCurves(image, kFirstChannelCurve);
}

bool MRGBCurves::channelStages(int channels, std::vector<ChannelStage>& stages)
{
    const auto curves = getCurves();
    const auto items = curves ? curves->getItems() : nullptr;
    if (!items || items->getItemCount() == 0)
        return true;
    const auto common = getChannelCurve(kCommonCurve);
    if (channels < 3)
        return addChannelStage(stages, common, 0, SampleMinimum, SampleMaximum) &&
               (channels < 2 ||
                addChannelStage(stages, getChannelCurve(kAlphaCurve), 1, SampleMinimum, SampleMaximum));
    for (int32_t channel = 0; channel < 3; ++channel)
        if (!addChannelStage(stages, common, channel, SampleMinimum, SampleMaximum))
            return false;
    for (uint64_t position = kFirstChannelCurve; position < items->getItemCount(); ++position) {
        const auto channel = static_cast<int32_t>(position - kFirstChannelCurve);
        if (channel < channels && !addChannelStage(stages, NProcess::MCurve::Cast(items->getItem(position)),
                                                   channel, SampleMinimum, SampleMaximum))
            return false;
    }
    return true;
}

} // namespace NImage
