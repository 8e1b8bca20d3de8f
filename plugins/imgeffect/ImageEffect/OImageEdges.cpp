#include "ImageEffect/OImageEdges.h"

#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

namespace NImage {

#define OImageEdges_PARAMETERS(P) P(Invert, toggle(true, ""), label("Invert"))

ZAVREK_DEFINE_EFFECT(OImageEdges, "MImageFilter", OImageEdges_FIELDS, OImageEdges_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Edges", "Edges");)

bool OImageEdges::doExecute(const TaskShared& task)
{
    return runEffect(task, "Edges", [&](NMedia::MImage&, ToolkitImage& pixels) {
        const bool invert = valueOf(getInvert(), task, true);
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
