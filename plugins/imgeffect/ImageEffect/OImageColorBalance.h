#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MColorParameter;

#define OImageColorBalance_PARAMETERS(P, BASE, C)                                                            \
    P(C, Color, MColorParameter, colour(128, 128, 128, 255), label("Color").widget("WRGBColorParameter"))    \
    P(C, PreserveBrightness, MBooleanParameter, toggle(true, ""), label("Preserve Brightness").hidden())

// Shifts the colours of the image towards Color, keeping the brightness unless PreserveBrightness, which
// no editor shows, is off.
class OImageColorBalance : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageColorBalance, MImageFilter, OImageColorBalance_PARAMETERS)

public:
    // The shifted colours are stretched back from their range over the whole picture.
    bool readsWholeFigures(const TaskShared&) override { return true; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
