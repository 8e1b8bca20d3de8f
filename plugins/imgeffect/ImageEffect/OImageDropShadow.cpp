#include "ImageEffect/OImageDropShadow.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "Process/MTask.h"
#include "Reflection/MContext.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(OImageDropShadow, "MImageFilter", OImageDropShadow_PARAMETERS,
                          EffectDefinition::effect(type, "Drop Shadow", "Drop Shadow");)

bool OImageDropShadow::initialize()
{
    MImageFilter::initialize();
    createParameters();
    if (const auto layer = getApplyToObjectLayer()) {
        layer->setValue(true, nullptr);
        layer->setIsEnabledValue(false);
    }
    return true;
}

bool OImageDropShadow::doInitialize(const TaskShared&)
{
    return true;
}

NMedia::MImage::Shared OImageDropShadow::getContextLayerImage(const TaskShared& task)
{
    const auto context = task ? task->getContext() : nullptr;
    return context ? NMedia::MImage::Cast(context->getContextItem(LayerImageItem)) : nullptr;
}

bool OImageDropShadow::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        double width = double(image.getWidth());
        double height = double(image.getHeight());
        if (const auto layerImage = getContextLayerImage(task)) {
            width = double(layerImage->getWidth());
            height = double(layerImage->getHeight());
        }
        const auto spread = static_cast<float>(scaleToImageWidth(*this, task, p.ShadowSize) * 0.5);
        const auto feather = static_cast<float>(scaleToImageWidth(*this, task, p.ShadowFeather) * 0.5);
        const auto dx = static_cast<float>(p.ShadowX / 100.0 * width);
        const auto dy = static_cast<float>(p.ShadowY / 100.0 * height);
        NCore::RGBColor colour = p.ShadowColor;
        colour.alpha = double(static_cast<float>(p.ShadowOpacity / 100.0) * 255.0f);
        const bool overlayPass = isOverlayPass(task);
        return onColourAndAlpha(pixels, [&](ToolkitImage& rgba) {
            const ToolkitImage saved(rgba, false);
            if (isInterrupted(task))
                return false;
            ToolkitImage mask = rgba.get_channel(3) / 255.0f;
            const auto shift = [](float offset, int side) {
                return static_cast<int>(
                    std::max(-double(side), std::min(double(side), std::trunc(double(offset)))));
            };
            mask.shift(shift(dx, mask.width()), shift(dy, mask.height()), 0, 0, 0);
            const auto box = static_cast<unsigned>(std::max(0.0f, std::min(spread, 65536.0f)));
            if (box >= 2)
                mask.dilate(box, box, mask.depth() > 1 ? box : 1);
            blurImage(mask, feather, false);
            fillColor(rgba, colour, &mask);
            if (!overlayPass)
                blendNormal(saved, rgba, 1.0f, 0, 0, nullptr);
            return !isInterrupted(task);
        });
    });
}

} // namespace NImage
