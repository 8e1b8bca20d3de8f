#include "ImageEffect/OImageEdgeGlow.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageEdgeGlow, "MImageFilter", OImageEdgeGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Edge Glow", "Edge Glow");)

bool OImageEdgeGlow::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const auto brightness = static_cast<float>(p.Brightness);
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
        const auto blending = static_cast<float>(p.Blending);
        const bool done = onColourChannels(pixels, [&](ToolkitImage& rgb) {
            ToolkitImage edges(rgb, false);
            averageRGB(edges);
            gradientMagnitude(edges);
            stretchToRange(edges, 0.0f, 255.0f);
            auto glow = edges.get_shared_channel(1);
            if (!aboutZero(double(radius)))
                blurImage(glow, radius, false);
            glow *= brightness;
            glow.cut(0.0f, 255.0f);
            auto sharp = edges.get_shared_channel(0);
            sharp += glow;
            sharp.cut(0.0f, 255.0f);
            edges.get_shared_channel(1) = sharp;
            edges.get_shared_channel(2) = sharp;
            blendScreen(edges, rgb, blending, 0, 0, nullptr);
            return true;
        });
        return done && !isInterrupted(task);
    });
}

} // namespace NImage
