#include "ImageEffect/OImageEdgeGlow.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

namespace NImage {

#define OImageEdgeGlow_PARAMETERS(P)                                                                         \
    P(Radius, real(0.5, 0.0, 10.0, 0.01), label("Radius"))                                                   \
    P(Brightness, real(1.5, 0.0, 10.0, 0.01), label("Brightness"))                                           \
    P(Blending, real(1.0, 0.0, 1.0, 0.01), label("Blending"))

ZAVREK_DEFINE_EFFECT(OImageEdgeGlow, "MImageFilter", OImageEdgeGlow_FIELDS, OImageEdgeGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Edge Glow", "Edge Glow");)

bool OImageEdgeGlow::doExecute(const TaskShared& task)
{
    return runEffect(task, "Edge Glow", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto brightness = static_cast<float>(valueOf(getBrightness(), task));
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, valueOf(getRadius(), task)));
        const auto blending = static_cast<float>(valueOf(getBlending(), task));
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
