#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "Media/Toolkit/ToolkitImageFwd.h"
#include "Process/MFloatParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperation.h"

namespace NImage {

class EffectFrame;

using NProcess::MObjectChoiceParameter;

#define MChannelBlur_PARAMETERS(P, BASE, C)                                                                  \
    P(C, Blur, MObjectChoiceParameter, unset(), label("", "").widget("WCurveChoiceParameter"))

// The base of the sub-operations that blur each channel of one colour space by an amount of their own. They
// act only through applyBlur; running one as an operation does nothing. "Blur" is a field of the type that
// nothing fills: it stays empty unless a file or a caller stores a parameter in it.
class MChannelBlur : public NProcess::MOperation
{
    ZAVREK_EFFECT_CLASS(MChannelBlur, NProcess::MOperation, MChannelBlur_PARAMETERS)

public:
    // Blurs the image in place with the amounts the task's operation context gives; false, changing nothing,
    // when the class knows no colour space.
    virtual bool applyBlur(NMedia::ToolkitImage& image, const TaskShared& task);

protected:
    enum class ColourSpace { RGB, HSV, Lab, YCbCr };

    // Takes channels 0 to 2 into the colour space, blurs its channels by the three amounts, in the space's
    // own units, and takes them back; alpha is not blurred. False when interrupted. An image of fewer than
    // three channels is left as it is (false). The task, which may be null, is polled between the passes.
    static bool blurInColourSpace(NMedia::ToolkitImage& image, ColourSpace space, const float (&amounts)[3],
                                  const TaskShared& task);

    // The sigmas in pixels that the frame's blur takes for the count amounts of a picture of the sides (a
    // negative amount is a percentage of the larger side), 0 for those that would blur less than a tenth
    // of a pixel; true when any is left.
    static bool pixelSigmas(const float* amounts, int count, int width, int height, float* sigmas);
    // Blurs the first count channels of the planes, each by its sigma, in the frame's passes; a sigma of 0
    // leaves its channel. False when interrupted.
    static bool blurPlanes(EffectFrame& frame, NMedia::ToolkitImage& planes, const float* sigmas, int count);

private:
    // Three channels of RGB into the colour space (into) or back from it, in place.
    static void convertColours(NMedia::ToolkitImage& colours, ColourSpace space, bool into);
};

} // namespace NImage
