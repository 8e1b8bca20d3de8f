#include "ImageProcess/MImageThumbnail.h"

#include "Command/CommandTypeSupport.h"
#include "Core/BandSchedule.h"
#include "Media/CompactFrame.h"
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

// A row of the halving of a plane `width` wide from three of its rows, the odd one the output row stands
// for between the rows above and below it: each output sample the 3 x 3 smoothing of the odd source sample
// it stands for, the border sample repeated past the edge.
void halveRow(const float* above, const float* row, const float* below, int width, float* out)
{
    for (int i = 0; i < width / 2; ++i) {
        const int x = 2 * i + 1;
        const int left = x - 1;
        const int right = std::min(x + 1, width - 1);
        out[i] = above[left] * HalvingEdge + above[x] * HalvingSide + above[right] * HalvingEdge +
                 row[left] * HalvingSide + row[x] * HalvingMiddle + row[right] * HalvingSide +
                 below[left] * HalvingEdge + below[x] * HalvingSide + below[right] * HalvingEdge;
    }
}

// A few rows of one width, each known by its plane and index, the one used longest ago made again first:
// what a band of a halving reads of the rows it halves, each of which the next output row reads again.
// The rows asked for by one output row stay while it is made, as there are more rows held than it asks.
class HeldRows
{
public:
    HeldRows(int width, int count)
        : m_storage(std::size_t(std::max(width, 1)) * std::size_t(count)), m_rows(std::size_t(count))
    {
        for (std::size_t k = 0; k < m_rows.size(); ++k)
            m_rows[k].at = m_storage.data() + k * std::size_t(std::max(width, 1));
    }

    template <class Make> const float* get(int plane, int index, Make&& make)
    {
        for (Row& row : m_rows)
            if (row.plane == plane && row.index == index) {
                row.used = ++m_clock;
                return row.at;
            }
        Row* oldest = &m_rows.front();
        for (Row& row : m_rows)
            if (row.used < oldest->used)
                oldest = &row;
        oldest->plane = -1;
        make(oldest->at);
        oldest->plane = plane;
        oldest->index = index;
        oldest->used = ++m_clock;
        return oldest->at;
    }

private:
    struct Row
    {
        int plane = -1;
        int index = -1;
        float* at = nullptr;
        unsigned used = 0;
    };
    std::vector<float> m_storage;
    std::vector<Row> m_rows;
    unsigned m_clock = 0;
};

// The picture a thumbnail is made from: its floats, or the file's samples it is held in (one slice), whose
// rows the first halving makes floats of as it reads them, so that the picture is never whole in floats
// for its thumbnail.
struct Source
{
    const ToolkitImage* floats = nullptr;
    const NMedia::CompactFrame* samples = nullptr;

    int width() const { return floats ? floats->width() : static_cast<int>(samples->getWidth()); }
    int height() const { return floats ? floats->height() : static_cast<int>(samples->getHeight()); }
    int depth() const { return floats ? floats->depth() : static_cast<int>(samples->getDepth()); }
    int spectrum() const { return floats ? floats->spectrum() : static_cast<int>(samples->getSpectrum()); }

    // Columns x0 to x1 and rows y0 to y1 of every slice and channel, inside the picture.
    Buffer cropped(int x0, int y0, int x1, int y1) const
    {
        if (floats)
            return std::make_unique<ToolkitImage>(
                floats->get_crop(x0, y0, 0, 0, x1, y1, floats->depth() - 1, floats->spectrum() - 1));
        auto made = std::make_unique<ToolkitImage>(static_cast<unsigned>(x1 - x0 + 1),
                                                   static_cast<unsigned>(y1 - y0 + 1), 1u,
                                                   static_cast<unsigned>(spectrum()));
        for (int c = 0; c < spectrum(); ++c)
            for (int y = y0; y <= y1; ++y)
                samples->rowInto(static_cast<unsigned>(c), static_cast<uint64_t>(y),
                                 static_cast<uint64_t>(x0), static_cast<std::size_t>(x1 - x0 + 1),
                                 made->data(0, y - y0, 0, c));
        return made;
    }
};

// The source halved once, or twice where `twice` (the same values as halving the first halving), in x and
// y: the toolkit's half-size reduction, without visiting the samples that it drops. Twice, the first
// halving is made a few rows at a time for the rows of the second that read them, never whole: a
// photograph's first halving is a quarter of its floats.
Buffer halved(const Source& source, bool twice)
{
    const int width = source.width();
    const int height = source.height();
    const int width1 = width / 2;
    const int height1 = height / 2;
    const int outWidth = twice ? width1 / 2 : width1;
    const int outHeight = twice ? height1 / 2 : height1;
    const int depth = source.depth();
    auto result = std::make_unique<ToolkitImage>(
        static_cast<unsigned>(outWidth), static_cast<unsigned>(outHeight), static_cast<unsigned>(depth),
        static_cast<unsigned>(source.spectrum()));
    // Every output row stands alone, so the rows of all planes are shared out as bands: a photograph's
    // first halving is most of a thumbnail's work, once the file is read.
    const int rows = outHeight * depth * source.spectrum();
    const auto run = NCore::BandSchedule::pool().runBands(
        rows,
        [&](int first, int last) {
            HeldRows sourceRows(source.floats ? 0 : width, source.floats ? 0 : 4);
            HeldRows halfRows(twice ? width1 : 0, twice ? 4 : 0);
            const auto sourceRow = [&](int plane, int y) -> const float* {
                if (source.floats)
                    return source.floats->data(0, y, plane % depth, plane / depth);
                return sourceRows.get(plane, y, [&](float* to) {
                    source.samples->rowInto(static_cast<unsigned>(plane), static_cast<uint64_t>(y), 0,
                                            static_cast<std::size_t>(width), to);
                });
            };
            // Row j of the first halving.
            const auto halfRow = [&](int plane, int j, float* out) {
                const int y = 2 * j + 1;
                const float* above = sourceRow(plane, y - 1);
                const float* row = sourceRow(plane, y);
                const float* below = sourceRow(plane, std::min(y + 1, height - 1));
                halveRow(above, row, below, width, out);
            };
            for (int r = first; r < last; ++r) {
                const int j = r % outHeight;
                const int plane = r / outHeight;
                float* out = result->data(0, j, plane % depth, plane / depth);
                if (!twice) {
                    halfRow(plane, j, out);
                    continue;
                }
                // The second halving's row j of the first halving's rows.
                const auto held = [&](int index) {
                    return halfRows.get(plane, index, [&](float* to) { halfRow(plane, index, to); });
                };
                const int y = 2 * j + 1;
                const float* above = held(y - 1);
                const float* row = held(y);
                const float* below = held(std::min(y + 1, height1 - 1));
                halveRow(above, row, below, width1, out);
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
Buffer scaledTo(const Source& source, int width, int height, bool halve)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0)
        return std::make_unique<ToolkitImage>();
    if (double(width) * double(height) * double(source.depth()) > double(MImage::getPixelLimit()))
        return nullptr;
    const auto halves = [&](int64_t w, int64_t h) {
        return halve && w > 2 * int64_t(width) && h > 2 * int64_t(height);
    };
    const auto twiceFrom = [&](int64_t w, int64_t h) { return halves(w / 2, h / 2); };
    Buffer reduced;
    if (halves(source.width(), source.height()))
        reduced = halved(source, twiceFrom(source.width(), source.height()));
    else if (!source.floats)
        reduced = source.cropped(0, 0, source.width() - 1, source.height() - 1);
    const ToolkitImage* current = reduced ? reduced.get() : source.floats;
    while (halves(current->width(), current->height())) {
        reduced = halved(Source{current}, twiceFrom(current->width(), current->height()));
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

Buffer fittedBox(const Source& source, int width, int height, bool preserve, bool halve)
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

Buffer fixedWidth(const Source& source, int width, int height, bool preserve, bool crop, bool centered,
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
        const Buffer kept = source.cropped(0, first, sourceWidth - 1, last);
        return scaledTo(Source{kept.get()}, width, height, halve);
    }
    auto scaled = scaledTo(source, width, g, halve);
    if (scaled && !scaled->is_empty())
        scaled->crop(0, top, 0, 0, width - 1, top + height - 1, scaled->depth() - 1, scaled->spectrum() - 1);
    return scaled;
}

Buffer fixedHeight(const Source& source, int width, int height, bool preserve, bool crop, bool centered,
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
        const Buffer kept = source.cropped(first, 0, last, sourceHeight - 1);
        return scaledTo(Source{kept.get()}, width, height, halve);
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
        adoptBuffer(image, fittedBox(Source{buffer}, width, height, preserveAspectRatio, halve));
}

void MImageThumbnail::resizeToWidth(MImage& image, int width, int height, bool preserveAspectRatio, bool crop,
                                    bool centered, bool halve)
{
    if (const auto* buffer = samplesOf(image))
        adoptBuffer(image,
                    fixedWidth(Source{buffer}, width, height, preserveAspectRatio, crop, centered, halve));
}

void MImageThumbnail::resizeToHeight(MImage& image, int width, int height, bool preserveAspectRatio,
                                     bool crop, bool centered, bool halve)
{
    if (const auto* buffer = samplesOf(image))
        adoptBuffer(image,
                    fixedHeight(Source{buffer}, width, height, preserveAspectRatio, crop, centered, halve));
}

namespace {

Buffer thumbnailOf(const Source& source, uint64_t resizeType, int width, int height, bool preserveAspectRatio,
                   bool centeredCrop)
{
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

} // namespace

std::unique_ptr<ToolkitImage> MImageThumbnail::makeThumbnail(const ToolkitImage& source, uint64_t resizeType,
                                                             int width, int height, bool preserveAspectRatio,
                                                             bool centeredCrop)
{
    if (source.is_empty())
        return nullptr;
    return thumbnailOf(Source{&source}, resizeType, width, height, preserveAspectRatio, centeredCrop);
}

std::unique_ptr<ToolkitImage> MImageThumbnail::makeThumbnail(const NMedia::CompactFrame& source,
                                                             uint64_t resizeType, int width, int height,
                                                             bool preserveAspectRatio, bool centeredCrop)
{
    if (source.getWidth() == 0 || source.getHeight() == 0 || source.getSpectrum() == 0 ||
        source.getWidth() > uint64_t(INT32_MAX) || source.getHeight() > uint64_t(INT32_MAX))
        return nullptr;
    if (source.getDepth() != 1) {
        const auto floats = source.expand();
        const auto* buffer = floats ? static_cast<const ToolkitImage*>(floats->getImage()) : nullptr;
        return buffer ? makeThumbnail(*buffer, resizeType, width, height, preserveAspectRatio, centeredCrop)
                      : nullptr;
    }
    return thumbnailOf(Source{nullptr, &source}, resizeType, width, height, preserveAspectRatio,
                       centeredCrop);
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

MImageThumbnail::Settings MImageThumbnail::settingsIn(const TaskShared& task) const
{
    const auto context = getOperationContext(task);
    const auto width = getWidth();
    const auto height = getHeight();
    const auto resizeType = getResizeType();
    const auto preserve = getPreserveAspectRatio();
    const auto centered = getCenteredCrop();
    Settings settings;
    settings.resizeType = resizeType ? resizeType->getCurrentIndex(context) : 0;
    settings.width = width ? width->getValue(context) : 0;
    settings.height = height ? height->getValue(context) : 0;
    settings.preserveAspectRatio = preserve && preserve->getValue(context);
    settings.centeredCrop = centered && centered->getValue(context);
    return settings;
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
    const Settings settings = settingsIn(task);
    if (uint64_t(int64_t(settings.width)) == image->getWidth() &&
        uint64_t(int64_t(settings.height)) == image->getHeight())
        return true;
    const auto* buffer = samplesOf(*image);
    if (!buffer)
        return true;
    try {
        auto result = makeThumbnail(*buffer, settings.resizeType, settings.width, settings.height,
                                    settings.preserveAspectRatio, settings.centeredCrop);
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
