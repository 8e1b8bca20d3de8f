/*
 * Works out the size a picture takes under the chosen method and resamples a frame's image to it
 * in place. doExecute takes the composed image from the task, reads the parameters through
 * settingsIn and passes them to resizeImage, which changes the pixel buffer and then the recorded
 * sides. shrinksTo answers, without any pixels, what the same settings would do to a picture of a
 * given size. Both share resizedSize but cut Fill's middle in their own code, so a change to one
 * cut must be made in the other.
 */
#include "ImageProcess/OImageResize.h"

#include "Command/CommandTypeSupport.h"
#include "ImageProcess/ImageShrink.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MVersion.h"

#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;
using NMedia::ToolkitImage;

ZAVREK_DEFINE_CLASS(OImageResize, "MCompositionOperation", OImageResize_FIELDS,
                    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
                    NCommand::labelType(type, "Resize", "Resize");
                    type->addBidirectionalAssociate(std::string("MImageDocument"));
                    NCommand::labelField(type, "ResizeMethod", "Method");
                    NCommand::labelField(type, "CustomSize", "Size");
                    NCommand::labelField(type, "CustomScale", "Scale");)

const char* const OImageResize::Methods = "None,Scale,Fit,Fit Exact,Stretch,Fill";

namespace {

// A size truncated toward zero into a signed 32-bit number; nothing that is no number counts as 0.
int truncatedSide(double value)
{
    // Converting a double outside the range of int is undefined, so infinities and both limits are
    // settled before the cast. 799.9 gives 799 and -0.5 gives 0.
    if (!std::isfinite(value))
        return std::isnan(value)
                   ? 0
                   : (value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min());
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool interrupted(const NProcess::MTask& task)
{
    const auto controller = task.getController();
    return controller && controller->interrupt();
}

// Whether a buffer of these sides fits the pixel limit that every reader keeps.
bool withinPixelLimit(int64_t width, int64_t height, int64_t depth)
{
    // Multiplied as doubles, because two sides near the int maximum and a depth of 3 would
    // overflow 64 bits.
    const double pixels = double(width) * double(height) * double(depth);
    return pixels <= double(MImage::getPixelLimit());
}

} // namespace

bool OImageResize::initialize()
{
    MCompositionOperation::initialize();
    setResizeMethod(MStringChoiceParameter::Create("ResizeMethod", 0, std::string(Methods), std::string()));
    setCustomScale(MDoubleParameter::Create("Scale", 1.0, 0.0, 5.0, 0.01, false));
    setCustomSize(createCustomSize());
    if (const auto scale = getCustomScale())
        scale->setIsEnabledValue(false);
    return true;
}

std::shared_ptr<MSizeParameter> OImageResize::createCustomSize()
{
    auto size = MSizeParameter::Create("CustomSize", NCore::Point2D{800, 600});
    if (size) {
        size->setUseRatioValue(false);
        size->setUsePercentileValue(false);
        size->setIsPercentileValue(false);
        (void)size->updateBoundaries(NCore::Rectangle{0, 0, 10000, 10000}, NCore::Rectangle{0, 0, 100, 100});
        size->setAbsoluteDefaultValue(NCore::Point2D{800, 600});
        size->setIsEnabledValue(false);
    }
    return size;
}

bool OImageResize::doExecute(const TaskShared& task)
{
    const auto image = MImage::Cast(getFirstOutputObject(task, MImage::Class()));
    if (!image)
        return true;
    if (interrupted(*task))
        return false;
    const Settings settings = settingsIn(task);
    // A negative setting is sign-extended to a huge unsigned number that equals no real side;
    // resizeImage then takes it as nothing to do.
    if (uint64_t(int64_t(settings.width)) != image->getWidth() ||
        uint64_t(int64_t(settings.height)) != image->getHeight()) {
        std::string error;
        if (!resizeImage(*image, settings.width, settings.height, settings.scale, settings.method, &error)) {
            task->addError(error);
            return false;
        }
    }
    // An interrupt during the resize still gives false, although the image may already have its
    // new size.
    return !interrupted(*task);
}

// For 1600 x 1200 pixels and a target of 800 x 300 the factors are 0.5 and 0.25: Fit takes the
// smaller and gives 400 x 300, Fill the larger and gives 800 x 600, Stretch uses each on its own
// side. w and h must not be 0, which both callers rule out first.
void OImageResize::resizedSize(int w, int h, int a, int b, double s, const std::string& m, int& width,
                               int& height)
{
    const double ax = double(a) / w;
    const double by = double(b) / h;
    // A name that matches no branch leaves these at 1, so the picture keeps its size.
    double fx = 1.0;
    double fy = 1.0;
    if (m == "Scale") {
        fx = fy = s;
    } else if (m == "Fit" || m == "Fit Exact") {
        fx = fy = ax <= by ? ax : by;
    } else if (m == "Stretch") {
        fx = ax;
        fy = by;
    } else if (m == "Fill") {
        fx = fy = by <= ax ? ax : by;
    }
    // A thin picture keeps at least one pixel: 1000 x 2 at a scale of 0.25 becomes 250 x 1.
    width = std::max(1, truncatedSide(w * fx));
    height = std::max(1, truncatedSide(h * fy));
}

OImageResize::Settings OImageResize::settingsIn(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    const auto sizeParameter = getCustomSize();
    const auto scaleParameter = getCustomScale();
    const auto methodParameter = getResizeMethod();
    const NCore::Point2D size = sizeParameter ? sizeParameter->getAbsoluteValue(context) : NCore::Point2D{};
    Settings settings;
    settings.width = truncatedSide(size.x);
    settings.height = truncatedSide(size.y);
    settings.scale = scaleParameter ? scaleParameter->getValue(context) : 1.0;
    settings.method = methodParameter ? methodParameter->getValue(context) : std::string();
    return settings;
}

bool OImageResize::shrinksTo(int w, int h, const TaskShared& task, Shrink& shrink)
{
    // Preset to the whole picture unchanged, so the early return below carries a full answer.
    // After false it still holds these values, so a caller has to go by the result.
    shrink = Shrink{w, h, 0, 0, w, h};
    const Settings settings = settingsIn(task);
    const int a = settings.width;
    const int b = settings.height;
    const double scale = settings.scale;
    const std::string& m = settings.method;
    // As doExecute and resizeImage take the settings: what leaves the picture as it is keeps its size.
    if ((a == w && b == h) || a <= 0 || b <= 0 || w <= 0 || h <= 0 || m == "None")
        return true;
    int width = w;
    int height = h;
    resizedSize(w, h, a, b, scale, m, width, height);
    // 1600 x 1200 into 800 x 300 scales to 400 x 300, which Fit Exact would have to pad, so it is
    // refused; plain Fit to the same target is a shrink.
    if ((m == "Fit Exact" && (width != a || height != b)) || width > w || height > h)
        return false;
    shrink.scaledWidth = shrink.width = width;
    shrink.scaledHeight = shrink.height = height;
    // Fill keeps the middle of what it scaled, as resizeImage cuts it.
    if (m == "Fill" && width > a) {
        shrink.x = (width - a) / 2;
        shrink.width = a;
    }
    if (m == "Fill" && height > b) {
        // 600 scaled rows cut to 300 start at 150; an odd surplus leaves its extra row at the
        // bottom.
        shrink.y = (height - b) / 2;
        shrink.height = b;
    }
    return true;
}

bool OImageResize::resizeImage(MImage& image, int a, int b, double s, const std::string& m,
                               std::string* error)
{
    auto* buffer = static_cast<ToolkitImage*>(image.getImage());
    if (!buffer || buffer->is_empty() || a <= 0 || b <= 0)
        return true;
    const int w = buffer->width();
    const int h = buffer->height();
    if (a == w && b == h)
        return true;
    if (m == "None")
        return true;
    int resizedWidth = 0;
    int resizedHeight = 0;
    resizedSize(w, h, a, b, s, m, resizedWidth, resizedHeight);
    const bool pad = m == "Fit Exact" && (resizedWidth != a || resizedHeight != b);
    // Both sizes are checked before anything is allocated, since the padded canvas can far exceed
    // the picture in it: 1000 x 10 fitted into 10000 x 10000 scales to 10000 x 100, a hundredth of
    // the canvas.
    if (!withinPixelLimit(resizedWidth, resizedHeight, buffer->depth()) ||
        (pad && !withinPixelLimit(a, b, 1))) {
        if (error)
            *error = "The resized image of " + std::to_string(resizedWidth) + " x " +
                     std::to_string(resizedHeight) + " pixels would be larger than the image size limit.";
        return false;
    }
    // The toolkit's resize is the fallback both for a size that takes declines and for a shrink
    // that returns false.
    try {
        // A shrink, the export's usual resize, runs on every core without the toolkit's second picture.
        if (!ImageShrink::takes(*buffer, resizedWidth, resizedHeight) ||
            !ImageShrink::shrink(*buffer, resizedWidth, resizedHeight))
            buffer->resize(resizedWidth, resizedHeight, -100, -100, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f);
        if (m == "Fill" && (resizedWidth > a || resizedHeight > b)) {
            // The crop's corners are inclusive, hence the -1: 600 rows cut to 300 keep rows 150 to
            // 449.
            const int x0 = resizedWidth > a ? (resizedWidth - a) / 2 : 0;
            const int x1 = resizedWidth > a ? x0 + a - 1 : resizedWidth - 1;
            const int y0 = resizedHeight > b ? (resizedHeight - b) / 2 : 0;
            const int y1 = resizedHeight > b ? y0 + b - 1 : resizedHeight - 1;
            buffer->crop(x0, y0, 0, 0, x1, y1, buffer->depth() - 1, buffer->spectrum() - 1);
        }
        if (pad) {
            // The unique_ptr owns the canvas while drawing can still throw. buffer is pointed at
            // the canvas before the release, because the sides recorded below are read through it.
            auto padded = std::make_unique<ToolkitImage>(static_cast<unsigned>(a), static_cast<unsigned>(b),
                                                         1, static_cast<unsigned>(buffer->spectrum()), 0.0f);
            padded->draw_image((a - resizedWidth) / 2, (b - resizedHeight) / 2, 0, 0, *buffer, 1.0f);
            buffer = padded.get();
            image.setImage(padded.release());
        }
    } catch (const std::exception& e) {
        if (error)
            *error = std::string("The image could not be resized: ") + e.what();
        return false;
    }
    // doExecute compares these recorded sides with the settings, so they must follow the buffer.
    image.setWidth(static_cast<uint64_t>(buffer->width()));
    image.setHeight(static_cast<uint64_t>(buffer->height()));
    return true;
}

} // namespace NImage
