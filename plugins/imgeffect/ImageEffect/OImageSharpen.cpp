#include "ImageEffect/OImageSharpen.h"

#include "ImageEffect/EffectFrame.h"

namespace NImage {

#define OImageSharpen_PARAMETERS(P)                                                                          \
    P(Sharpness, real(0.15, 0.0, 1.0, 0.01), label("Sharpness", "The amount of sharpness"))

ZAVREK_DEFINE_EFFECT(OImageSharpen, "MImageFilter", OImageSharpen_FIELDS, OImageSharpen_PARAMETERS,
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
    return runEffect(task, "Sharpen", [&](NMedia::MImage&, ToolkitImage& pixels) {
        auto view = colourView(pixels);
        const double sharpness = valueOf(getSharpness(), task);
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(sharpness * 1000.0);
        if (amplitude > 0.0f)
            view.sharpen(amplitude, false, 0.0f, 0.0f, 0.0f);
        return !isInterrupted(task);
    });
}

} // namespace NImage
