#include "ImageEffect/OImageWaveletDenoise.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageOperation/WaveletRows.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageWaveletDenoise, "MImageWavelet", OImageWaveletDenoise_PARAMETERS,
                     EffectDefinition::waveletEffect(type, "Denoise", "Denoise");)

namespace {

// The expected share of noise in each layer of the decomposition, finest first.
constexpr float kNoiseLevels[] = {0.8002f, 0.2735f, 0.1202f, 0.0585f, 0.0291f, 0.0152f, 0.0080f, 0.0044f};
constexpr unsigned kNoiseLevelCount = sizeof(kNoiseLevels) / sizeof(kNoiseLevels[0]);

// The levels a picture of these sides can be split into: a step of 2^n needs 2^n samples each way, and
// previews are small.
int fittingLevels(int width, int height, int asked)
{
    const int smallest = std::min(width, height);
    const int fitting = smallest > 1 ? static_cast<int>(std::floor(std::log2(double(smallest)))) : 0;
    return std::min(asked, fitting);
}

// How many levels the task splits a picture of these sides into, and how many of the finest of them it
// denoises.
struct Levels
{
    int split;
    int denoised;
};

Levels levelsOf(const OImageWaveletDenoise& effect, const EffectTaskShared& task, int width, int height)
{
    const int split = fittingLevels(width, height, valueOf(effect.getWaveletCount(), task, 5));
    return Levels{split,
                  std::min(effect.levelsToDenoise(NProcess::MOperation::getOperationContext(task)), split)};
}

// The denoised band value of a detail sample (lifted by 128) at a soft threshold.
inline float thresholded(float detail, float threshold)
{
    const float v = detail - 128.0f;
    return (v >= threshold ? v - threshold : v <= -threshold ? v + threshold : 0.0f) + 128.0f;
}

// A colour conversion of YCbCr (one pixel in place, in double) over the pixels of a row.
template <void (*Convert)(double (&)[3])> void convertRow(const RowSpan& row)
{
    for (int i = 0; i < row.width; ++i) {
        double values[3] = {row[0][i], row[1][i], row[2][i]};
        Convert(values);
        for (int c = 0; c < 3; ++c)
            row[c][i] = static_cast<float>(values[c]);
    }
}

} // namespace

// The picture is split and put together again a level at a time, two passes a level: the kernel along the
// rows, then down the columns, where each row's smooth value, its detail band (denoised on the finest
// levels) and the sum of the bands so far come out together. The sum is kept in the picture itself, in the
// order of the base's own recombination, so that the result is the base's to the last bit; the residual
// and the way back to colour join the last level's second pass.
bool OImageWaveletDenoise::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto [levels, scales] = levelsOf(*this, task, frame.width(), frame.height());
        if (levels < 1)
            return true;
        const double strengths[3] = {p.Luminance, p.BlueChroma, p.RedChroma};
        FramePlanes& picture = frame.picture();
        const int width = frame.width();
        const int height = frame.height();
        FramePlanes along = frame.newPlanes();
        FramePlanes first = frame.newPlanes();
        FramePlanes second = frame.newPlanes();
        // The smooth picture a level splits: the picture itself (in luminance and chroma) at the first.
        const FramePlanes* source = &picture;
        for (int level = 0; level < levels; ++level) {
            const int step = 1 << level;
            FramePlanes& smooth = level % 2 == 0 ? first : second;
            const bool last = level + 1 == levels;
            const bool denoised = level < scales && level < int(kNoiseLevelCount);
            float thresholds[3] = {0.0f, 0.0f, 0.0f};
            if (denoised) {
                const double share = 255.0 * double(kNoiseLevels[level]);
                for (int c = 0; c < 3; ++c)
                    thresholds[c] = static_cast<float>(strengths[c] / 100.0 * share);
            }
            if (!frame.rowsOf(along, [&](const RowSpan& row) {
                    if (level == 0)
                        convertRow<YCbCr::fromRGB>(picture.span(0, row.y, width));
                    for (int c = 0; c < 3; ++c)
                        WaveletRows::alongRow(source->row(c, row.y), row[c], width, step);
                }))
                return false;
            if (!frame.rowsOf(picture, [&](const RowSpan& row) {
                    for (int c = 0; c < 3; ++c) {
                        float* smoothed = smooth.row(c, row.y);
                        WaveletRows::smoothRow(along.data(c), width, height, row.y, step, smoothed);
                        const float* values = source->row(c, row.y);
                        float* sum = row[c];
                        const float threshold = thresholds[c];
                        for (int i = 0; i < width; ++i) {
                            float band = WaveletRows::detailOf(values[i], smoothed[i]);
                            if (denoised)
                                band = thresholded(band, threshold);
                            sum[i] = (level == 0 ? band : sum[i] + band) - 128.0f;
                            if (last)
                                sum[i] += smoothed[i];
                        }
                    }
                    if (last)
                        convertRow<YCbCr::toRGB>(row);
                }))
                return false;
            source = &smooth;
        }
        return true;
    });
}

void OImageWaveletDenoise::processWaveletLevel(const TaskShared& task, NMedia::ToolkitImage& band,
                                               unsigned level)
{
    // Only detail levels are denoised, never the residual that follows the last level that ran.
    const int scales = levelsOf(*this, task, band.width(), band.height()).denoised;
    if (scales < 1 || level >= unsigned(scales) || level >= kNoiseLevelCount || band.spectrum() < 3)
        return;
    const Params p = readParameters(task);
    const double share = 255.0 * double(kNoiseLevels[level]);
    const double strengths[3] = {p.Luminance, p.BlueChroma, p.RedChroma};
    for (int c = 0; c < 3; ++c) {
        const auto threshold = static_cast<float>(strengths[c] / 100.0 * share);
        auto channel = band.get_shared_channel(c);
        cimg_for(channel, value, float)* value = thresholded(*value, threshold);
    }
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
