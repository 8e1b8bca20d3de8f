#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of the Lab colour space; each channel is seen 128 higher than the toolkit's Lab values
// (lightness 0 ... 100 as 128 ... 228).
class MLabCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MLabCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

public:
    bool applyCurves(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
