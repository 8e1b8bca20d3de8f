/*
 * Draws an object layer for tests: a run takes one frame of the layer's medium, scales it to the
 * layer's box and blends it into the output canvas in place. The file and folder layers inherit
 * that drawing and add a path parameter, which the drawing does not read: what shows is decided by
 * Media alone. Each initialize calls its base first and then adds its own part. A counter shared
 * by all layers tells a test how often drawing was asked for.
 */
#include "ImageLayerStandIns.h"

#include "ImageOperation/ImageBlend.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cmath>

using namespace NReflection;
using NMedia::MImage;
using NMedia::ToolkitImage;

namespace ImageLayerTest {

namespace {

// Runs as the last argument of the class definitions below, where type is the type being defined;
// the label serves as its description too.
void labelType(const std::shared_ptr<MType>& type, const char* label)
{
    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string(label)));
    type->setDecoration(Attribute::InfoDescription, MString::Create(std::string(label)));
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageObject, "MImageObject", OImageObject_FIELDS, labelType(type, "Object");)
ZAVREK_DEFINE_CLASS(OImageFileObject, "OImageObject", OImageFileObject_FIELDS, labelType(type, "Image File");)
ZAVREK_DEFINE_CLASS(OImageDirObject, "OImageObject", OImageDirObject_FIELDS, labelType(type, "Image Folder");)

bool OImageObject::initialize()
{
    MImageObject::initialize();
    if (const auto size = getSize())
        size->setPercentileValue(NCore::Point2D{100, 100});
    return true;
}

// Nothing here sets the count back, so a test compares it with an earlier reading or stores a new
// value through the reference. It is atomic because tasks may draw on several threads.
std::atomic<int>& OImageObject::runs()
{
    static std::atomic<int> count{0};
    return count;
}

// The run is counted before any check, so one that finds nothing to draw counts too. A missing
// canvas, medium or picture is no error: the canvas stays as it is and the result is true.
bool OImageObject::doExecute(const TaskShared& task)
{
    ++runs();
    const auto output = getOutputImage(task);
    auto* canvas = output ? static_cast<ToolkitImage*>(output->getImage()) : nullptr;
    const auto media = getMedia();
    if (!canvas || canvas->is_empty() || !media)
        return true;
    const auto documentFrame = getDocumentFrame(task);
    // At least 1, because the index is taken modulo this number. With 4 frames, document index 6
    // shows frame 2.
    const uint64_t frames = std::max<uint64_t>(media->getFrameCount(0), 1);
    const uint64_t index = documentFrame ? documentFrame->getIndexValue() % frames : 0;
    const auto picture = MImage::Cast(media->getFrame(0, index, 1.0f));
    const auto* pixels = picture ? static_cast<const ToolkitImage*>(picture->getImage()) : nullptr;
    if (!pixels || pixels->is_empty())
        return true;
    // The box in canvas pixels, as the document bounds the layer; a layer without bounds fills the canvas.
    const auto context = getOperationContext(task);
    auto size = getSize()->getAbsoluteValue(context);
    auto centre = getPosition()->getAbsoluteValue(context);
    if (!(size.x > 0 && size.y > 0)) {
        size = {double(canvas->width()), double(canvas->height())};
        centre = {size.x / 2, size.y / 2};
    }
    // Rounded to whole pixels, but never below 1: a box 0.3 wide would round to 0 and leave no
    // layer to blend.
    const int width = std::max(1, static_cast<int>(std::lround(size.x)));
    const int height = std::max(1, static_cast<int>(std::lround(size.y)));
    ToolkitImage layer = pixels->get_resize(width, height, 1, pixels->spectrum(), 3);
    // Three channels get a fourth filled with 255, which makes the layer opaque. The -100 values
    // are percentages that keep the dimensions, and mode 0 adds the channel without interpolating.
    if (layer.spectrum() == 3)
        layer.resize(-100, -100, -100, 4, 0).get_shared_channel(3).fill(255.0f);
    // The box's corner, as the paint plug-in's layer places it: a box of an odd size has its centre in the
    // middle of a pixel.
    const int x0 = static_cast<int>(std::floor(centre.x - size.x / 2.0 + 0.5));
    // For a height of 5 centred on 10.5 this gives floor(8.5) = 8. Floor, unlike a plain cast,
    // also rounds downwards for a box that starts above the canvas: -1.3 becomes -2.
    const int y0 = static_cast<int>(std::floor(centre.y - size.y / 2.0 + 0.5));
    NImage::blendNormal(layer, *canvas, static_cast<float>(getOpacity()->getValue(context)), x0, y0, nullptr);
    return true;
}

bool OImageFileObject::initialize()
{
    OImageObject::initialize();
    setImageFile(NProcess::MFileParameter::Create("ImageFile", std::string(), nullptr));
    return true;
}

bool OImageDirObject::initialize()
{
    OImageObject::initialize();
    setImageDir(NProcess::MDirectoryParameter::Create("ImageDir", std::string()));
    return true;
}

bool defineLayerStandIns()
{
    // The base stands first, since the other two name it as theirs; the chain stops at the first
    // type that fails.
    return OImageObject::Class() && OImageFileObject::Class() && OImageDirObject::Class();
}

} // namespace ImageLayerTest
