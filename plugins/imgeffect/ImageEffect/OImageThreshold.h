#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

#define OImageThreshold_PARAMETERS(P, BASE, C)                                                               \
    P(C, Threshold, MDoubleParameter, real(0.5, 0.0, 1.0, 0.01), label("Threshold"))                         \
    P(C, Channel, MStringChoiceParameter,                                                                    \
      choiceList(0, {"Lightness", "Luminance", "Red", "Green", "Blue", "Average "}), label("Channel"))       \
    P(C, SoftThreshold, MBooleanParameter, toggle(false, ""), label("Soft Threshold"))                       \
    P(C, Invert, MBooleanParameter, toggle(false, ""), label("Invert"))

// Turns the image black and white at Threshold of the channel chosen; the item "Average " ends in a blank,
// so the items are kept as written rather than split from a text.
class OImageThreshold : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageThreshold, MImageFilter, OImageThreshold_PARAMETERS)

public:
    // A hard threshold of the lightness, a channel or the mean meets each pixel on its own; the luma and a
    // soft threshold are stretched over the whole picture.
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;

    // The luma and a soft threshold are stretched from their ranges over the whole picture.
    bool readsWholeFigures(const TaskShared& task) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
