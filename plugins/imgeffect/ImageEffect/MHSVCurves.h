#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of hue, saturation and value, each seen on 0 ... 255; alpha keeps its values.
class MHSVCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MHSVCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

public:
    bool applyCurves(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
