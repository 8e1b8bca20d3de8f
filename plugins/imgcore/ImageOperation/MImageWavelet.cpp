#include "ImageOperation/MImageWavelet.h"

#include "ImageOperation/WaveletRows.h"

#include "Media/Toolkit/ImageToolkit.h"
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

// One level on one plane: the smooth image into target, the detail band over source.
void decomposePlane(float* source, float* target, float* scratch, int width, int height, int step)
{
    const std::size_t w = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y)
        WaveletRows::alongRow(source + static_cast<std::size_t>(y) * w,
                              scratch + static_cast<std::size_t>(y) * w, width, step);
    for (int y = 0; y < height; ++y) {
        float* smooth = target + static_cast<std::size_t>(y) * w;
        float* values = source + static_cast<std::size_t>(y) * w;
        WaveletRows::smoothRow(scratch, width, height, y, step, smooth);
        for (std::size_t x = 0; x < w; ++x)
            values[x] = WaveletRows::detailOf(values[x], smooth[x]);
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
