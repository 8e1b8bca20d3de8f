#include "ImageEffect/OImageColorCurves.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EffectTask.h"
#include "ImageEffect/MCMYKCurves.h"
#include "ImageEffect/MHSVCurves.h"
#include "ImageEffect/MLabCurves.h"
#include "ImageEffect/MRGBCurves.h"
#include "ImageEffect/MYCbCrCurves.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageColorCurves, "MImageFilter", OImageColorCurves_PARAMETERS,
                     EffectDefinition::effect(type, "Curves", "Curves");)

std::shared_ptr<MObjectChoiceParameter> OImageColorCurves::createCurves(const std::string& name)
{
    auto spaces = NReflection::MObjectVector::Create();
    spaces->addItem(MRGBCurves::Create());
    spaces->addItem(MHSVCurves::Create());
    spaces->addItem(MLabCurves::Create());
    spaces->addItem(MYCbCrCurves::Create());
    spaces->addItem(MCMYKCurves::Create());
    return MObjectChoiceParameter::Create(name, 0, spaces, nullptr);
}

bool OImageColorCurves::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const auto chosen = MColorCurve::Cast(readParameters(task).Curves);
        if (!chosen)
            return failTask(task, "The curves have no colour space to work in.");
        // A set that maps the channels where they are runs as one pass of table look-ups; one that converts
        // into its colour space converts, looks up and converts back band by band. Curves that cannot be
        // tabled are looked up in the whole picture at once.
        const int channels = frame.toolkitPicture().spectrum();
        std::vector<MColorCurve::ChannelStage> stages;
        if (chosen->channelStages(channels, stages))
            return stages.empty() || frame.rowsOf(frame.picture(), [&](const RowSpan& row) {
                for (const auto& stage : stages)
                    if (stage.channel < row.count)
                        stage.apply(row[stage.channel], row.width);
            });
        stages.clear();
        // Curves that all keep their values leave the colours as they are, without a round trip.
        if (chosen->spaceStages(channels, stages))
            return stages.empty() || frame.toolkitRowBands(frame.picture(), 0, [&](ToolkitImage& band, int) {
                chosen->mapInSpace(band, stages);
            });
        (void)chosen->applyCurves(frame.toolkitPicture(), task);
        return true;
    });
}

} // namespace NImage
