#pragma once

#include "ImageEffect/MColorCurve.h"

namespace NImage {

// The curves of the RGB colour space: one over all colour channels, then one per channel and one for alpha;
// the channel curves act on the result of the common one.
class MRGBCurves : public MColorCurve
{
    ZAVREK_EFFECT_CLASS(MRGBCurves, MColorCurve, ZAVREK_NO_PARAMETERS)

public:
    bool applyCurves(NMedia::ToolkitImage& image, const TaskShared& task) override;
    bool channelStages(int channels, std::vector<ChannelStage>& stages) override;
};

} // namespace NImage
