#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of luminance and the two colour differences, all on 0 ... 255.
class MYCbCrCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MYCbCrCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

protected:
    int spaceChannels() const override { return 3; }
    void throughSpace(NMedia::ToolkitImage& image,
                      const std::function<void(NMedia::ToolkitImage& converted)>& map) const override;
};

} // namespace NImage
