#include "ImageEffect/OImageEdges.h"

#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageEdges, "MImageFilter", OImageEdges_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Edges", "Edges");)

bool OImageEdges::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        const bool invert = p.Invert;
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            averageRGB(rgb);
            auto red = rgb.get_shared_channel(0);
            gradientMagnitude(red);
            if (invert)
                red *= -1.0f;
            // A picture without any edge is drawn as one: white when edges are dark, black otherwise.
            if (isFlat(red))
                red.fill(invert ? 255.0f : 0.0f);
            else
                red.normalize(0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            rgb.get_shared_channel(1) = red;
            rgb.get_shared_channel(2) = red;
            return true;
        });
    });
}

} // namespace NImage
