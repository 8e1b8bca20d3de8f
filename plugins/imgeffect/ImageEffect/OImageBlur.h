#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MDoubleParameter;

#define OImageBlur_PARAMETERS(P, BASE, C)                                                                    \
    P(C, Amount, MDoubleParameter, real(1.0, 0.0, 10.0, 0.01), label("Amount", "The amount of blur"))        \
    P(C, BlurAlpha, MBooleanParameter, toggle(true, ""), label("Blur Alpha", "Blur alpha channel").hidden()) \
    BASE(C, ApplyToObjectLayer, label("Apply to layer"))

// Blurs the whole image, its colour premultiplied by alpha and the alpha with it. BlurAlpha, which no editor
// shows, is kept with the effect's parameters and changes nothing.
class OImageBlur : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageBlur, MImageFilter, OImageBlur_PARAMETERS)

public:
    // It reads the picture through the frame alone, whose first pass reads the task's input.
    bool writesOutOfPlace(const TaskShared&) override { return true; }
    // The smoothing's reach; the stretch back to the range reads the whole picture before and after it.
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;
    bool readsWholeFigures(const TaskShared& task) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
