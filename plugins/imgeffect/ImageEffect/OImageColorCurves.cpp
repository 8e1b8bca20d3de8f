#include "ImageEffect/OImageColorCurves.h"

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
