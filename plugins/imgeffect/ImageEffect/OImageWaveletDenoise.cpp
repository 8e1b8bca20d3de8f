#include "ImageEffect/OImageWaveletDenoise.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageWaveletDenoise, "MImageWavelet", OImageWaveletDenoise_PARAMETERS,
                     EffectDefinition::waveletEffect(type, "Denoise", "Denoise");)

namespace {

// The expected share of noise in each layer of the decomposition, finest first.
constexpr float kNoiseLevels[] = {0.8002f, 0.2735f, 0.1202f, 0.0585f, 0.0291f, 0.0152f, 0.0080f, 0.0044f};
constexpr unsigned kNoiseLevelCount = sizeof(kNoiseLevels) / sizeof(kNoiseLevels[0]);

void softThreshold(ToolkitImage& channel, float threshold)
{
    cimg_for(channel, value, float)
    {
        const float v = *value;
        *value = v >= threshold ? v - threshold : v <= -threshold ? v + threshold : 0.0f;
    }
}

// The levels a picture of these sides can be split into: a step of 2^n needs 2^n samples each way, and
// previews are small.
int fittingLevels(int width, int height, int asked)
{
    const int smallest = std::min(width, height);
    const int fitting = smallest > 1 ? static_cast<int>(std::floor(std::log2(double(smallest)))) : 0;
    return std::min(asked, fitting);
}

} // namespace

bool OImageWaveletDenoise::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const int levels =
            fittingLevels(pixels.width(), pixels.height(), valueOf(getWaveletCount(), task, 5));
        if (levels < 1)
            return true;
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            toYCbCr(rgb);
            // The decomposition works on images of its own: a copy of a view would share its samples.
            ToolkitImage luminanceChroma(rgb, false);
            applyWavelet(task, luminanceChroma, levels);
            cimg_forXYZC(rgb, x, y, z, c) rgb(x, y, z, c) = luminanceChroma(x, y, z, c);
            fromYCbCr(rgb);
            return true;
        });
    });
}

void OImageWaveletDenoise::processWaveletLevel(const TaskShared& task, NMedia::ToolkitImage& band,
                                               unsigned level)
{
    const Params p = readParameters(task);
    // Only detail levels are denoised, never the residual that follows the last level that ran.
    const int ran = fittingLevels(band.width(), band.height(), valueOf(getWaveletCount(), task, 5));
    const int scales = std::min(levelsToDenoise(getOperationContext(task)), ran);
    if (scales < 1 || level >= unsigned(scales) || level >= kNoiseLevelCount || band.spectrum() < 3)
        return;
    band -= 128.0f;
    const double share = 255.0 * double(kNoiseLevels[level]);
    const double strengths[3] = {p.Luminance, p.BlueChroma, p.RedChroma};
    for (int c = 0; c < 3; ++c) {
        auto channel = band.get_shared_channel(c);
        softThreshold(channel, static_cast<float>(strengths[c] / 100.0 * share));
    }
    band += 128.0f;
}

int32_t OImageWaveletDenoise::levelsToDenoise(const NProcess::OperationContextShared& context) const
{
    const auto index = getWaveletIndex();
    const auto count = getWaveletCount();
    if (!index || !count)
        return 0;
    return std::max(0, std::min(index->getValue(context), count->getValue(context)));
}

} // namespace NImage
