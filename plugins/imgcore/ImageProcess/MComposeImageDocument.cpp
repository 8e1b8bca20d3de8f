/*
 * Draws one document's image over the frame composed so far, which the task carries as its output
 * object. Initialization creates the two parameters; execution first settles the cases that need
 * no drawing, then makes sure the output may be changed, and last blends into it in place. An
 * interrupt is looked for before the output is touched, before the blend and after it, and ends
 * the run with false.
 */
#include "ImageProcess/MComposeImageDocument.h"

#include "Command/CommandTypeSupport.h"
#include "ImageOperation/ImageBlend.h"
#include "ImageOperation/MImageOperation.h"
#include "Media/MImage.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;
using NMedia::MImage;

ZAVREK_DEFINE_CLASS(MComposeImageDocument, "OComposeDocumentFrame", MComposeImageDocument_FIELDS,
                    NCommand::labelType(type, "Composition", "Composition");
                    type->addBidirectionalAssociate(std::string("MImageDocument"));
                    type->setFieldProperty("CompositionType", Attribute::InfoLabel,
                                           MString::Create(std::string("CompositionType")));
                    type->setFieldProperty("CompositionType", Attribute::InfoDescription,
                                           MString::Create(std::string("Composition Type")));
                    NCommand::labelField(type, "Opacity", "Opacity");)

namespace {

// A task without a controller counts as not interrupted.
bool composeInterrupted(const NProcess::MTask& task)
{
    const auto controller = task.getController();
    return controller && controller->interrupt();
}

} // namespace

bool MComposeImageDocument::initialize()
{
    OComposeDocumentFrame::initialize();
    auto types = MStringVector::Create();
    types->addItem(MString::Create(std::string("Alpha")));
    setCompositionType(MStringChoiceParameter::Create("CompositionType", 0, types, nullptr));
    setOpacity(MIntegerParameter::Create("Opacity", 100, 0, 100, 0));
    return true;
}

bool MComposeImageDocument::doExecute(const TaskShared& task)
{
    const auto input = task->getInputObject();
    const auto output = task->getOutputObject();
    // The first document of the frame: its processed image is the composition.
    if (input == output)
        return true;
    if (!MImageOperation::getDocumentFrame(task))
        return false;
    const auto source = MImage::Cast(input);
    if (!source)
        return false;
    if (composeInterrupted(*task))
        return false;
    if (!output) {
        // With no composition yet, the input itself becomes the output, not a copy of it, and its
        // opacity is not applied.
        task->setOutputObject(input);
        return true;
    }
    auto destination = MImage::Cast(output);
    // The composition so far may be a picture a model object keeps: the frame is drawn on a copy of it.
    if (MImageOperation::isKeptElsewhere(destination)) {
        destination = MImageOperation::copyImage(destination);
        // The copy has to become the task's output, or the blend would go into an image the task
        // does not hold.
        task->setOutputObject(destination);
    }
    auto* destinationPixels =
        destination ? static_cast<NMedia::ToolkitImage*>(destination->getImage()) : nullptr;
    const auto* sourcePixels = static_cast<const NMedia::ToolkitImage*>(source->getImage());
    // A document that gave no picture adds nothing to the frame.
    if (!destinationPixels || !sourcePixels)
        return true;
    if (composeInterrupted(*task))
        return false;
    const auto opacity = getOpacity();
    // Without the parameter the document is drawn at full strength; a value of 40 gives a factor
    // of 0.4.
    const int percent = opacity ? opacity->getValue(getOperationContext(task)) : 100;
    const float factor = static_cast<float>(percent / 100.0);
    // Documents of a part of the frame are laid where they lie in it.
    const int64_t dx = source->getFrameX() - destination->getFrameX();
    // The offset is relative to the destination's own origin: a source at frame row 120 over a
    // destination starting at row 100 is laid 20 rows down.
    const int64_t dy = source->getFrameY() - destination->getFrameY();
    blendNormal(*sourcePixels, *destinationPixels, factor, static_cast<int>(dx), static_cast<int>(dy),
                nullptr);
    // An interrupt during the blend still gives false, though the output has been drawn on by
    // then.
    return !composeInterrupted(*task);
}

} // namespace NImage
