#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of hue, saturation and value, each seen on 0 ... 255; alpha keeps its values.
class MHSVCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MHSVCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

protected:
    int spaceChannels() const override { return 3; }
    void throughSpace(NMedia::ToolkitImage& image,
                      const std::function<void(NMedia::ToolkitImage& converted)>& map) const override;
};

} // namespace NImage
