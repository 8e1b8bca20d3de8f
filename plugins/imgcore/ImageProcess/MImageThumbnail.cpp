#include "ImageProcess/MImageThumbnail.h"

#include "Command/CommandTypeSupport.h"
#include "Core/BandSchedule.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MVersion.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;
using NMedia::ToolkitImage;

ZAVREK_DEFINE_CLASS(MImageThumbnail, "MImageOperation", MImageThumbnail_FIELDS,
                    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
                    NCommand::labelType(type, "Thumbnail", "Thumbnail");
                    type->addBidirectionalAssociate(std::string("MImageDocument"));
                    NCommand::labelField(type, "Width", "Width");
                    NCommand::labelField(type, "Height", "Height");
                    NCommand::labelField(type, "ResizeType", "Resize type");
                    NCommand::labelField(type, "PreserveAspectRatio", "Preserve Aspect Ratio");
                    NCommand::labelField(type, "CenteredCrop", "Centered crop");)

const std::vector<std::string>& MImageThumbnail::resizeTypes()
{
    static const std::vector<std::string> types = {
        "Fixed width, fixed height", "Fixed width, cropped height", "Fixed height, cropped width",
        "Fixed width, variable height", "Fixed height, variable width"};
    return types;
}

namespace {

using Buffer = std::unique_ptr<ToolkitImage>;

constexpr float HalvingEdge = 0.07842776544f;
constexpr float HalvingSide = 0.1231940459f;
constexpr float HalvingMiddle = 0.1935127547f;

// Row j of the halving of a plane `width` x `height` whose rows lie `pitch` floats apart: each output
// sample the 3 x 3 smoothing of the odd source sample it stands for, the border sample repeated past the
// edge.
void halveRow(const float* plane, std::size_t pitch, int width, int height, int j, float* out)
{
    const int y = 2 * j + 1;
    const float* above = plane + std::size_t(y - 1) * pitch;
    const float* row = plane + std::size_t(y) * pitch;
    const float* below = plane + std::size_t(std::min(y + 1, height - 1)) * pitch;
    const float k0 = HalvingEdge;
    const float k1 = HalvingSide;
    const float k2 = HalvingMiddle;
    for (int i = 0; i < width / 2; ++i) {
        const int x = 2 * i + 1;
        const int left = x - 1;
        const int right = std::min(x + 1, width - 1);
        out[i] = above[left] * k0 + above[x] * k1 + above[right] * k0 + row[left] * k1 + row[x] * k2 +
                 row[right] * k1 + below[left] * k0 + below[x] * k1 + below[right] * k0;
    }
}

// The source halved once, or twice where `twice` (the same values as halving the first halving), in x and
// y: the toolkit's half-size reduction, without visiting the samples that it drops. Twice, the first
// halving is made a few rows at a time for the rows of the second that read them, never whole: a
// photograph's first halving is a quarter of its floats.
Buffer halved(const ToolkitImage& source, bool twice)
{
    const int width = source.width();
    const int height = source.height();
    const int width1 = width / 2;
    const int height1 = height / 2;
    const int outWidth = twice ? width1 / 2 : width1;
    const int outHeight = twice ? height1 / 2 : height1;
    auto result = std::make_unique<ToolkitImage>(
        static_cast<unsigned>(outWidth), static_cast<unsigned>(outHeight),
        static_cast<unsigned>(source.depth()), static_cast<unsigned>(source.spectrum()));
    const int depth = source.depth();
    const std::size_t pitch = std::size_t(width);
    // Every output row stands alone, so the rows of all planes are shared out as bands: a photograph's
    // first halving is most of a thumbnail's work, once the file is read.
    const int rows = outHeight * depth * source.spectrum();
    const auto run = NCore::BandSchedule::pool().runBands(
        rows,
        [&](int first, int last) {
            // Twice: the rows of the first halving that the rows of the second read, three held at a time;
            // the last one a row reads is the first the next row reads.
            struct Held
            {
                int plane = -1;
                int row = -1;
                float* at = nullptr;
                unsigned used = 0;
            };
            std::vector<float> rowsHeld(twice ? 3 * std::size_t(std::max(width1, 1)) : 0);
            Held held[3];
            for (int k = 0; twice && k < 3; ++k)
                held[k].at = rowsHeld.data() + std::size_t(k) * std::size_t(width1);
            unsigned clock = 0;
            const auto firstRow = [&](int plane, int index, const float* from) -> const float* {
                for (Held& h : held)
                    if (h.plane == plane && h.row == index) {
                        h.used = ++clock;
                        return h.at;
                    }
                Held* oldest = &held[0];
                for (Held& h : held)
                    if (h.used < oldest->used)
                        oldest = &h;
                halveRow(from, pitch, width, height, index, oldest->at);
                oldest->plane = plane;
                oldest->row = index;
                oldest->used = ++clock;
                return oldest->at;
            };
            for (int r = first; r < last; ++r) {
                const int j = r % outHeight;
                const int plane = r / outHeight;
                const float* from = source.data(0, 0, plane % depth, plane / depth);
                float* out = result->data(0, j, plane % depth, plane / depth);
                if (!twice) {
                    halveRow(from, pitch, width, height, j, out);
                    continue;
                }
                // The second halving's row j of the first halving's rows, as halveRow reads a plane.
                const int y = 2 * j + 1;
                const float* above = firstRow(plane, y - 1, from);
                const float* row = firstRow(plane, y, from);
                const float* below = firstRow(plane, std::min(y + 1, height1 - 1), from);
                for (int i = 0; i < outWidth; ++i) {
                    const int x = 2 * i + 1;
                    const int left = x - 1;
                    const int right = std::min(x + 1, width1 - 1);
                    out[i] = above[left] * HalvingEdge + above[x] * HalvingSide + above[right] * HalvingEdge +
                             row[left] * HalvingSide + row[x] * HalvingMiddle + row[right] * HalvingSide +
                             below[left] * HalvingEdge + below[x] * HalvingSide + below[right] * HalvingEdge;
                }
            }
        },
        {}, std::max(1, (1 << 16) / std::max(1, twice ? width1 : outWidth)),
        NCore::BandSchedule::current().threads);
    if (!run)
        throw std::runtime_error(run.error.empty() ? std::string("the halving did not end") : run.error);
    return result;
}

// The source resampled to width x height, after the halvings while it is more than twice the target in
// both directions. A side of 0 gives an empty buffer; a result past the image size limit gives none.
Buffer scaledTo(const ToolkitImage& source, int width, int height, bool halve)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0)
        return std::make_unique<ToolkitImage>();
    if (double(width) * double(height) * double(source.depth()) > double(MImage::getPixelLimit()))
        return nullptr;
    const ToolkitImage* current = &source;
    Buffer reduced;
    while (halve && current->width() > 2 * int64_t(width) && current->height() > 2 * int64_t(height)) {
        const bool twice =
            current->width() / 2 > 2 * int64_t(width) && current->height() / 2 > 2 * int64_t(height);
        reduced = halved(*current, twice);
        current = reduced.get();
    }
    return std::make_unique<ToolkitImage>(
        current->get_resize(width, height, -100, -100, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f));
}

// The size a picture of sourceWidth x sourceHeight is fitted to in the box.
std::pair<int, int> boxSize(int sourceWidth, int sourceHeight, int width, int height, bool preserve)
{
    int w = width > 0 ? width : 1;
    int h = height > 0 ? height : 1;
    if (preserve && sourceHeight >= 1) {
        const float sx = float(width) / float(sourceWidth);
        const float sy = float(height) / float(sourceHeight);
        const float m = std::min(sx, sy);
        w = static_cast<int>(float(sourceWidth) * m);
        h = static_cast<int>(float(sourceHeight) * m);
        // A picture a pixel thin keeps a pixel in a box of some size.
        if (width > 0 && height > 0) {
            w = std::max(w, 1);
            h = std::max(h, 1);
        }
    }
    return {w, h};
}

// A picture so thin that fitted into the box whole it is a pixel across or less, and narrower than the
// fixed side: a crop to the box would blow a sliver of it up into a block of one colour, so it is fitted, a
// pixel thin, instead. (A long strip wider than the fixed side is cropped to a part of itself, as any
// picture is.)
bool isSliver(int sourceWidth, int sourceHeight, int width, int height, bool fixedWidth)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0)
        return false;
    if (fixedWidth ? width <= sourceWidth : height <= sourceHeight)
        return false;
    const double m = std::min(double(width) / sourceWidth, double(height) / sourceHeight);
    return sourceWidth * m <= 1.0 || sourceHeight * m <= 1.0;
}

// The side that follows the fixed one, before any crop; a pixel at the least beside a fixed side of some
// size.
int variableHeight(int sourceWidth, int sourceHeight, int width, bool preserve)
{
    if (!preserve)
        return sourceHeight;
    const int side =
        static_cast<int>(std::min(float(width) / (float(sourceWidth) / float(sourceHeight)), 2.0e9f));
    return width > 0 ? std::max(side, 1) : side;
}

int variableWidth(int sourceWidth, int sourceHeight, int height, bool preserve)
{
    if (!preserve)
        return sourceWidth;
    const int side =
        static_cast<int>(std::min(float(height) * (float(sourceWidth) / float(sourceHeight)), 2.0e9f));
    return height > 0 ? std::max(side, 1) : side;
}

Buffer fittedBox(const ToolkitImage& source, int width, int height, bool preserve, bool halve)
{
    const auto [w, h] = boxSize(source.width(), source.height(), width, height, preserve);
    return scaledTo(source, w, h, halve);
}

// Scaling a very long side only to cut most of it off would ask for far more memory than the result: then
// the kept part of the source is cut out first and scaled to the result's size.
bool cutsFirst(int64_t scaledArea, int64_t keptArea)
{
    return scaledArea > 4 * keptArea && scaledArea > (int64_t(1) << 22);
}

Buffer fixedWidth(const ToolkitImage& source, int width, int height, bool preserve, bool crop, bool centered,
                  bool halve)
{
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    width = std::max(width, 0);
    if (crop && preserve && isSliver(sourceWidth, sourceHeight, width, height, true))
        return fittedBox(source, width, height, preserve, halve);
    const int g = variableHeight(sourceWidth, sourceHeight, width, preserve);
    if (!(crop && height > 0 && height < g))
        return scaledTo(source, width, g, halve);
    const int top = centered ? (g - height) / 2 : 0;
    if (cutsFirst(int64_t(width) * g, int64_t(width) * height)) {
        const int first = std::clamp(int(std::floor(double(top) * sourceHeight / g)), 0, sourceHeight - 1);
        const int last =
            std::clamp(int(std::ceil(double(top + height) * sourceHeight / g)) - 1, first, sourceHeight - 1);
        const ToolkitImage kept =
            source.get_crop(0, first, 0, 0, sourceWidth - 1, last, source.depth() - 1, source.spectrum() - 1);
        return scaledTo(kept, width, height, halve);
    }
    auto scaled = scaledTo(source, width, g, halve);
    if (scaled && !scaled->is_empty())
        scaled->crop(0, top, 0, 0, width - 1, top + height - 1, scaled->depth() - 1, scaled->spectrum() - 1);
    return scaled;
}

Buffer fixedHeight(const ToolkitImage& source, int width, int height, bool preserve, bool crop, bool centered,
                   bool halve)
{
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    height = std::max(height, 0);
    if (crop && preserve && isSliver(sourceWidth, sourceHeight, width, height, false))
        return fittedBox(source, width, height, preserve, halve);
    const int g = variableWidth(sourceWidth, sourceHeight, height, preserve);
    if (!(crop && width > 0 && width < g))
        return scaledTo(source, g, height, halve);
    const int left = centered ? (g - width) / 2 : 0;
    if (cutsFirst(int64_t(height) * g, int64_t(width) * height)) {
        const int first = std::clamp(int(std::floor(double(left) * sourceWidth / g)), 0, sourceWidth - 1);
        const int last =
            std::clamp(int(std::ceil(double(left + width) * sourceWidth / g)) - 1, first, sourceWidth - 1);
        const ToolkitImage kept = source.get_crop(first, 0, 0, 0, last, sourceHeight - 1, source.depth() - 1,
                                                  source.spectrum() - 1);
        return scaledTo(kept, width, height, halve);
    }
    auto scaled = scaledTo(source, g, height, halve);
    if (scaled && !scaled->is_empty())
        scaled->crop(left, 0, 0, 0, left + width - 1, height - 1, scaled->depth() - 1,
                     scaled->spectrum() - 1);
    return scaled;
}

// Gives the image the new buffer, whose sizes it records; none leaves it as it was.
void adoptBuffer(MImage& image, Buffer buffer)
{
    if (buffer)
        image.setImage(buffer.release());
}

const ToolkitImage* samplesOf(const MImage& image)
{
    const auto* buffer = static_cast<const ToolkitImage*>(image.getImage());
    return buffer && !buffer->is_empty() ? buffer : nullptr;
}

} // namespace

bool MImageThumbnail::initialize()
{
    MImageOperation::initialize();
    setWidth(MIntegerParameter::Create("Width", 100, 0, 5000, 1));
    setHeight(MIntegerParameter::Create("Height", 100, 0, 5000, 1));
    setResizeType(MStringChoiceParameter::Create("ResizeType", 0, resizeTypes(), std::vector<std::string>()));
    setPreserveAspectRatio(MBooleanParameter::Create("PreserveAspectRatio", true, std::string()));
    setCenteredCrop(MBooleanParameter::Create("CenteredCrop", true, std::string()));
    return true;
}

void MImageThumbnail::resizeToBox(MImage& image, int width, int height, bool preserveAspectRatio, bool halve)
{
    if (const auto* buffer = samplesOf(image))
        adoptBuffer(image, fittedBox(*buffer, width, height, preserveAspectRatio, halve));
}

void MImageThumbnail::resizeToWidth(MImage& image, int width, int height, bool preserveAspectRatio, bool crop,
                                    bool centered, bool halve)
{
    if (const auto* buffer = samplesOf(image))
        adoptBuffer(image, fixedWidth(*buffer, width, height, preserveAspectRatio, crop, centered, halve));
}

void MImageThumbnail::resizeToHeight(MImage& image, int width, int height, bool preserveAspectRatio,
                                     bool crop, bool centered, bool halve)
{
    if (const auto* buffer = samplesOf(image))
        adoptBuffer(image, fixedHeight(*buffer, width, height, preserveAspectRatio, crop, centered, halve));
}

std::unique_ptr<ToolkitImage> MImageThumbnail::makeThumbnail(const ToolkitImage& source, uint64_t resizeType,
                                                             int width, int height, bool preserveAspectRatio,
                                                             bool centeredCrop)
{
    if (source.is_empty())
        return nullptr;
    switch (resizeType) {
    case 0:
        return fittedBox(source, width, height, preserveAspectRatio, true);
    case 1:
        return fixedWidth(source, width, height, preserveAspectRatio, true, centeredCrop, true);
    case 2:
        return fixedHeight(source, width, height, preserveAspectRatio, true, centeredCrop, true);
    case 3:
        return fixedWidth(source, width, height, preserveAspectRatio, false, false, true);
    case 4:
        return fixedHeight(source, width, height, preserveAspectRatio, false, false, true);
    default:
        return nullptr;
    }
}

unsigned MImageThumbnail::computeHalvings(uint64_t resizeType, int width, int height,
                                          bool preserveAspectRatio, uint64_t sourceWidth,
                                          uint64_t sourceHeight)
{
    if (sourceWidth == 0 || sourceHeight == 0 || sourceWidth > uint64_t(INT32_MAX) ||
        sourceHeight > uint64_t(INT32_MAX))
        return 0;
    const int sw = static_cast<int>(sourceWidth);
    const int sh = static_cast<int>(sourceHeight);
    std::pair<int, int> target;
    const bool sliver = (resizeType == 1 || resizeType == 2) && preserveAspectRatio &&
                        isSliver(sw, sh, width, height, resizeType == 1);
    if (resizeType == 0 || sliver)
        target = boxSize(sw, sh, width, height, preserveAspectRatio);
    else if (resizeType == 1 || resizeType == 3)
        target = {std::max(width, 0), variableHeight(sw, sh, std::max(width, 0), preserveAspectRatio)};
    else if (resizeType == 2 || resizeType == 4)
        target = {variableWidth(sw, sh, std::max(height, 0), preserveAspectRatio), std::max(height, 0)};
    else
        return 0;
    if (target.first <= 0 || target.second <= 0)
        return 0;
    unsigned halvings = 0;
    for (int64_t w = sw, h = sh; w > 2 * int64_t(target.first) && h > 2 * int64_t(target.second);
         w /= 2, h /= 2)
        ++halvings;
    return halvings;
}

bool MImageThumbnail::doExecute(const TaskShared& task)
{
    if (const auto controller = task->getController())
        if (controller->interrupt())
            return false;
    // Only read: the thumbnail is a new image, so the picture handed in needs no copy.
    if (!task->getOutputObject())
        task->setOutputObject(getInputImage(task));
    const auto image = MImage::Cast(task->getOutputObject());
    if (!image)
        return true;
    const auto context = getOperationContext(task);
    const auto widthParameter = getWidth();
    const auto heightParameter = getHeight();
    const int width = widthParameter ? widthParameter->getValue(context) : 0;
    const int height = heightParameter ? heightParameter->getValue(context) : 0;
    if (uint64_t(int64_t(width)) == image->getWidth() && uint64_t(int64_t(height)) == image->getHeight())
        return true;
    const auto* buffer = samplesOf(*image);
    if (!buffer)
        return true;
    const auto resizeType = getResizeType();
    const auto preserve = getPreserveAspectRatio();
    const auto centered = getCenteredCrop();
    try {
        auto result =
            makeThumbnail(*buffer, resizeType ? resizeType->getCurrentIndex(context) : 0, width, height,
                          preserve && preserve->getValue(context), centered && centered->getValue(context));
        if (!result)
            return true;
        auto thumbnail = MImage::Create();
        thumbnail->setImage(result.release());
        thumbnail->setUnscaledWidth(image->getUnscaledWidth() ? image->getUnscaledWidth()
                                                              : image->getWidth());
        thumbnail->setUnscaledHeight(image->getUnscaledHeight() ? image->getUnscaledHeight()
                                                                : image->getHeight());
        thumbnail->setFilePath(image->getFilePath());
        thumbnail->setColorSpace(image->getColorSpace());
        task->setOutputObject(thumbnail);
    } catch (const std::exception& e) {
        task->addError(std::string("The thumbnail could not be made: ") + e.what());
        return false;
    }
    return true;
}

} // namespace NImage
