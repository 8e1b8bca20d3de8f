#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of cyan, magenta, yellow and black, worked on a four-channel copy of the colour channels; alpha
// keeps its values.
class MCMYKCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MCMYKCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

public:
    bool applyCurves(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
