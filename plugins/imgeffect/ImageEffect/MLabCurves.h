#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of the Lab colour space; each channel is seen 128 higher than the toolkit's Lab values
// (lightness 0 ... 100 as 128 ... 228).
class MLabCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MLabCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

protected:
    int spaceChannels() const override { return 3; }
    void throughSpace(NMedia::ToolkitImage& image,
                      const std::function<void(NMedia::ToolkitImage& converted)>& map) const override;
};

} // namespace NImage
