#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of luminance and the two colour differences, all on 0 ... 255.
class MYCbCrCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MYCbCrCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

public:
    bool applyCurves(NMedia::ToolkitImage& image, const TaskShared& task) override;
};

} // namespace NImage
