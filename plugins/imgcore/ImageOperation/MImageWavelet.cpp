#include "ImageOperation/MImageWavelet.h"

#include "Media/ImageToolkit.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"

#include <algorithm>
#include <cstddef>

namespace NImage {

using namespace NReflection;
using NMedia::ToolkitImage;

ZAVREK_DEFINE_CLASS(
    MImageWavelet, "MImageFilter", MImageWavelet_FIELDS, type->getBitField()->setBit(TYPE_ISABSTRACT, true);
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Image Wavelet")));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string("Image Wavelet")));
    type->setFieldProperty("WaveletCount", Attribute::InfoLabel, MString::Create(std::string("Wavelets")));
    type->setFieldProperty("WaveletCount", Attribute::InfoDescription,
                           MString::Create(std::string("Wavelets")));
    type->setFieldProperty("WaveletCount", Attribute::UIHidden, MBoolean::Create(true));)

namespace {

// The two neighbours of index i at distance s along a line of n samples: the borders reflect about the
// first and the last sample without repeating them. A line shorter than twice the step would reach
// outside, so both are held inside the line: previews and thumbnails are small.
struct Taps
{
    int before;
    int after;
};

Taps tapsOf(int i, int s, int n)
{
    Taps taps{};
    if (i < s)
        taps = Taps{s - i, i + s};
    else if (i < n - s)
        taps = Taps{i - s, i + s};
    else
        taps = Taps{i - s, 2 * n - 2 - i - s};
    taps.before = std::clamp(taps.before, 0, n - 1);
    taps.after = std::clamp(taps.after, 0, n - 1);
    return taps;
}

// One level on one plane: the smooth image into target, the detail band over source.
void decomposePlane(float* source, float* target, float* scratch, int width, int height, int step)
{
    const std::size_t w = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const float* in = source + static_cast<std::size_t>(y) * w;
        float* out = target + static_cast<std::size_t>(y) * w;
        const int interiorEnd = width - step;
        int x = 0;
        for (; x < width && x < step; ++x) {
            const Taps t = tapsOf(x, step, width);
            out[x] = 2 * in[x] + in[t.before] + in[t.after];
        }
        for (; x < interiorEnd; ++x)
            out[x] = 2 * in[x] + in[x - step] + in[x + step];
        for (; x < width; ++x) {
            const Taps t = tapsOf(x, step, width);
            out[x] = 2 * in[x] + in[t.before] + in[t.after];
        }
    }
    for (int y = 0; y < height; ++y) {
        const Taps t = tapsOf(y, step, height);
        const float* row = target + static_cast<std::size_t>(y) * w;
        const float* above = target + static_cast<std::size_t>(t.before) * w;
        const float* below = target + static_cast<std::size_t>(t.after) * w;
        float* out = scratch + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x)
            out[x] = 2 * row[x] + above[x] + below[x];
    }
    // The kernel's weights sum to 16. The samples are floats, so nothing is added to round them: half a
    // unit more would lift each level's smooth image, and a hook that cuts small details away would turn
    // that into a brighter picture where a flat one should stay flat.
    const std::size_t plane = w * static_cast<std::size_t>(height);
    for (std::size_t k = 0; k < plane; ++k) {
        const float smooth = scratch[k] * 0.0625f;
        target[k] = smooth;
        source[k] = std::clamp(source[k] - smooth + 128.0f, 0.0f, 255.0f);
    }
}

} // namespace

bool MImageWavelet::initialize()
{
    MImageFilter::initialize();
    setWaveletCount(MIntegerParameter::Create("WaveletCount", 5, 0, 10, 1));
    return true;
}

bool MImageWavelet::doExecute(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    auto* pixels = image ? static_cast<ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels)
        return true;
    const auto count = getWaveletCount();
    const int levels = count ? count->getValue(getOperationContext(task)) : 0;
    applyWavelet(task, *pixels, levels);
    pixels->cut(0.0f, 255.0f);
    return true;
}

void MImageWavelet::applyWavelet(const TaskShared& task, ToolkitImage& image, int levels)
{
    if (image.is_empty())
        return;
    const int width = image.width();
    const int height = image.height();
    const std::size_t plane = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    ToolkitImage first(image);
    ToolkitImage second(image);
    ToolkitImage scratch(image);
    // A count read from a file may be anything; past 30 levels the step would not fit the shift.
    const int ran = std::clamp(levels, 0, 30);
    for (int level = 0; level < ran; ++level) {
        ToolkitImage& source = level % 2 == 0 ? first : second;
        ToolkitImage& target = level % 2 == 0 ? second : first;
        // Each slice of each channel is one plane of the planar buffer.
        const std::size_t planes = static_cast<std::size_t>(image.depth()) * image.spectrum();
        for (std::size_t p = 0; p < planes; ++p)
            decomposePlane(source.data() + p * plane, target.data() + p * plane, scratch.data() + p * plane,
                           width, height, 1 << level);
        scratch = source;
        processWaveletLevel(task, scratch, static_cast<unsigned>(level));
        if (level == 0)
            image = scratch;
        else
            image += scratch;
        image -= 128.0f;
    }
    ToolkitImage& residual = ran > 0 && ran % 2 == 0 ? first : second;
    processWaveletLevel(task, residual, static_cast<unsigned>(ran));
    if (ran > 0)
        image += residual;
    else
        image = residual;
}

void MImageWavelet::processWaveletLevel(const TaskShared&, ToolkitImage&, unsigned) {}

} // namespace NImage
