#include "ImageEffect/OImageColorCurves.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EffectTask.h"
#include "ImageEffect/MCMYKCurves.h"
#include "ImageEffect/MHSVCurves.h"
#include "ImageEffect/MLabCurves.h"
#include "ImageEffect/MRGBCurves.h"
#include "ImageEffect/MYCbCrCurves.h"
#include "Media/ImageToolkit.h"

#include <new>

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
    const auto image = getOutputImage(task);
    if (!hasPixels(image))
        return true;
    if (isInterrupted(task))
        return false;
    const auto chosen = MColorCurve::Cast(readParameters(task).Curves);
    if (!chosen)
        return failTask(task, "The curves have no colour space to work in.");
    // A set that maps the channels where they are runs as one pass of table look-ups; one that converts
    // into its colour space converts, looks up and converts back band by band. Curves that cannot be tabled
    // are looked up in the whole picture at once.
    std::vector<MColorCurve::ChannelStage> stages;
    const auto* pixels = static_cast<const NMedia::ToolkitImage*>(image->getImage());
    if (chosen->channelStages(pixels->spectrum(), stages)) {
        if (stages.empty())
            return true;
        return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
            return frame.rowsOf(frame.picture(), [&](const RowSpan& row) {
                for (const auto& stage : stages)
                    if (stage.channel < row.count)
                        stage.apply(row[stage.channel], row.width);
            });
        });
    }
    stages.clear();
    if (chosen->spaceStages(pixels->spectrum(), stages)) {
        // Curves that all keep their values leave the colours as they are, without a round trip.
        if (stages.empty())
            return true;
        return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
            return frame.toolkitRowBands(frame.picture(), 0,
                                         [&](ToolkitImage& band, int) { chosen->mapInSpace(band, stages); });
        });
    }
    try {
        (void)chosen->applyCurves(*static_cast<NMedia::ToolkitImage*>(image->getImage()), task);
    } catch (const cimg_library::CImgException& error) {
        return failTask(task, std::string("The curves could not be applied: ") + error.what());
    } catch (const std::bad_alloc&) {
        return failTask(task, "The curves could not be applied: not enough memory.");
    }
    return !isInterrupted(task);
}

} // namespace NImage
