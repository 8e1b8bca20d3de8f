#include "ImageEffect/OImageSharpen.h"

#include "ImageEffect/EffectFrame.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSharpen, "MImageFilter", OImageSharpen_PARAMETERS,
                     EffectDefinition::effect(type, "Sharpen", "Sharpen");)

namespace {

// The colour channels of a picture of one to four channels: red, green and blue, or the grey of a grey
// picture, without the alpha of a second or fourth channel.
ToolkitImage colourView(ToolkitImage& pixels)
{
    return pixels.get_shared_channels(0, pixels.spectrum() >= 3 ? 2 : 0);
}

} // namespace

bool OImageSharpen::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        auto view = colourView(pixels);
        const double sharpness = p.Sharpness;
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(sharpness * 1000.0);
        if (amplitude > 0.0f)
            view.sharpen(amplitude, false, 0.0f, 0.0f, 0.0f);
        return !isInterrupted(task);
    });
}

} // namespace NImage
