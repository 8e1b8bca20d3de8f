#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of cyan, magenta, yellow and black, worked on a four-channel copy of the colour channels; alpha
// keeps its values.
class MCMYKCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MCMYKCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

protected:
    int spaceChannels() const override { return 4; }
    void throughSpace(NMedia::ToolkitImage& image,
                      const std::function<void(NMedia::ToolkitImage& converted)>& map) const override;
};

} // namespace NImage
