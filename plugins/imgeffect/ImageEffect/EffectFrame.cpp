#include "ImageEffect/EffectFrame.h"

#include "Core/FloatingPoint.h"
#include "ImageOperation/MImageObject.h"
#include "Process/MOperationContext.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"

#include <exception>
#include <new>
#include <string>

namespace NImage {

using NProcess::MOperation;

namespace {

// The object layer that holds the filter when its switch asks for the layer's box; checked by type name,
// since the layer's class may come from another plug-in.
NReflection::MCompound::Shared objectLayerOf(const MImageFilter& filter, const EffectTaskShared& task)
{
    if (!valueOf(filter.getApplyToObjectLayer(), task, false))
        return nullptr;
    const auto parent = filter.getParentOperation();
    const auto type = parent ? parent->getType() : nullptr;
    if (!type || !type->is(MImageObject::Class()))
        return nullptr;
    return parent;
}

template <class P>
NCore::Point2D absoluteOf(const NReflection::MCompound::Shared& layer, const char* field,
                          const EffectTaskShared& task)
{
    const auto parameter = P::Cast(layer->getField(std::string(field)));
    return parameter ? parameter->getAbsoluteValue(MOperation::getOperationContext(task)) : NCore::Point2D();
}

// The name the user knows the effect by: its type's label.
std::string labelOf(const MOperation& effect)
{
    const auto type = effect.getType();
    const auto label =
        type ? NReflection::MString::Cast(type->getDecoration(NReflection::Attribute::InfoLabel)) : nullptr;
    return label ? label->getValue() : std::string();
}

double frameScaleOf(const EffectTaskShared& task)
{
    const auto context = MOperation::getOperationContext(task);
    if (!context || !context->getFrameScale())
        return 1.0;
    return double(context->getFrameScaleValue());
}

} // namespace

bool runEffect(const MOperation& effect, const EffectTaskShared& task, const EffectBody& body)
{
    std::string reason;
    try {
        const auto image = MImageOperation::getOutputImage(task);
        auto* pixels = image ? static_cast<ToolkitImage*>(image->getImage()) : nullptr;
        if (!pixels || pixels->is_empty())
            return true;
        return body(*image, *pixels);
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for the picture";
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "an unknown error occurred";
    }
    return failTask(task, "The effect \"" + labelOf(effect) + "\" could not be applied: " + reason + ".");
}

bool aboutZero(double value)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(value, 0.0, 0.001, 0.001);
}

bool aboutEqual(double a, double b)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(a, b, 0.001, 0.001);
}

double scaleToImageWidth(const MImageFilter& filter, const EffectTaskShared& task, double percent)
{
    const auto image = MImageOperation::getOutputImage(task);
    if (!image)
        return percent;
    double width = double(image->getWidth());
    if (const auto layer = objectLayerOf(filter, task))
        width = frameScaleOf(task) * absoluteOf<NProcess::MSizeParameter>(layer, "Size", task).x;
    return percent / 100.0 * width;
}

NCore::Point2D toLayerPosition(const MImageFilter& filter, const EffectTaskShared& task,
                               const NCore::Point2D& percent)
{
    const auto layer = objectLayerOf(filter, task);
    const auto image = layer ? MImageOperation::getOutputImage(task) : nullptr;
    if (!image || image->getWidth() == 0 || image->getHeight() == 0)
        return percent;
    const double s = double(static_cast<float>(frameScaleOf(task)));
    const auto position = absoluteOf<NProcess::MPositionParameter>(layer, "Position", task);
    const auto size = absoluteOf<NProcess::MSizeParameter>(layer, "Size", task);
    NCore::Point2D result;
    result.x = (s * position.x - s * size.x * 0.5 + percent.x / 100.0 * s * size.x) /
               double(image->getWidth()) * 100.0;
    result.y = (s * position.y - s * size.y * 0.5 + percent.y / 100.0 * s * size.y) /
               double(image->getHeight()) * 100.0;
    return result;
}

bool onColourChannels(ToolkitImage& pixels, const std::function<bool(ToolkitImage& rgb)>& routine)
{
    if (pixels.is_empty())
        return true;
    if (pixels.spectrum() >= 3) {
        auto view = pixels.get_shared_channels(0, 2);
        return routine(view);
    }
    auto grey = pixels.get_shared_channel(0);
    ToolkitImage rgb(grey.width(), grey.height(), grey.depth(), 3);
    cimg_forXYZC(rgb, x, y, z, c) rgb(x, y, z, c) = grey(x, y, z);
    if (!routine(rgb))
        return false;
    cimg_forXYZ(grey, x, y, z) grey(x, y, z) = (rgb(x, y, z, 0) + rgb(x, y, z, 1) + rgb(x, y, z, 2)) / 3.0f;
    return true;
}

bool onColourAndAlpha(ToolkitImage& pixels, const std::function<bool(ToolkitImage& rgba)>& routine)
{
    const int channels = pixels.spectrum();
    if (channels == 4)
        return routine(pixels);
    ToolkitImage rgba(pixels.width(), pixels.height(), pixels.depth(), 4, 255.0f);
    cimg_forXYZ(rgba, x, y, z)
    {
        for (int c = 0; c < 3; ++c)
            rgba(x, y, z, c) = pixels(x, y, z, channels >= 3 ? c : 0);
        if (channels == 2)
            rgba(x, y, z, 3) = pixels(x, y, z, 1);
    }
    if (!routine(rgba))
        return false;
    cimg_forXYZ(rgba, x, y, z)
    {
        if (channels >= 3) {
            for (int c = 0; c < 3; ++c)
                pixels(x, y, z, c) = rgba(x, y, z, c);
        } else {
            pixels(x, y, z, 0) = (rgba(x, y, z, 0) + rgba(x, y, z, 1) + rgba(x, y, z, 2)) / 3.0f;
            if (channels == 2)
                pixels(x, y, z, 1) = rgba(x, y, z, 3);
        }
    }
    return true;
}

int alphaChannelOf(const ToolkitImage& pixels)
{
    if (pixels.spectrum() == 4)
        return 3;
    return pixels.spectrum() == 2 ? 1 : -1;
}

ToolkitImage colourOf(ToolkitImage& pixels)
{
    if (pixels.spectrum() >= 3)
        return pixels.get_shared_channels(0, 2);
    const auto grey = pixels.get_shared_channel(0);
    ToolkitImage rgb(grey.width(), grey.height(), grey.depth(), 3);
    cimg_forXYZC(rgb, x, y, z, c) rgb(x, y, z, c) = grey(x, y, z);
    return rgb;
}

Centre centreOf(const MImageFilter& filter, const EffectTaskShared& task, double percentX, double percentY)
{
    const auto position = toLayerPosition(filter, task, NCore::Point2D{percentX, percentY});
    return Centre{static_cast<float>(position.x / 100.0), static_cast<float>(position.y / 100.0)};
}

} // namespace NImage
