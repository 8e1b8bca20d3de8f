/*
 * Makes the pipeline's edits on a document through reflection: operations are created by type name
 * and their parameters fetched by field name, so no concrete effect class is needed here. Each
 * function first looks up and checks what it needs and returns false if something is missing, and
 * only then hands the change to the caller's edit callback. That callback has to run the change
 * before it returns, because the result is read from a captured local right afterwards.
 */
#include "BenchPipelineSteps.h"

#include "Model/MDocument.h"
#include "Model/MDocumentFrame.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MPointParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MTaskController.h"
#include "Reflection/MObjectFactory.h"

namespace ZavrekBench {

namespace {

// Null when the object is null, is not a compound, or holds a field of another type, so callers
// need only one check per field.
template <class T> std::shared_ptr<T> fieldOf(const NReflection::MObject::Shared& object, const char* name)
{
    const auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(object);
    return compound ? std::dynamic_pointer_cast<T>(compound->getField(name)) : nullptr;
}

} // namespace

bool cropCanvasOfLayer(const std::shared_ptr<NModel::MDocument>& document, int side, int margin,
                       const Edit& edit)
{
    const auto transforms = document ? document->getTransformOperations() : nullptr;
    NProcess::MOperation::Shared canvasSize;
    // The loop does not stop at a match, so the last canvas resize operation in the list is the
    // one used.
    for (uint64_t i = 0; transforms && i < transforms->getOperationCount(); ++i)
        if (const auto operation = transforms->getOperation(i))
            if (operation->getType() && operation->getType()->getNameValue() == "OImageCanvasResize")
                canvasSize = operation;
    auto frame = NModel::MDocumentFrame::Cast(
        NReflection::MObjectFactory::Singleton()->createObject("MImageDocumentFrame"));
    if (!canvasSize || !frame)
        return false;
    frame->setDocument(document);
    // The operation makes its parameters as its editor's task prepares it.
    const auto context = NProcess::MOperationContext::Create(canvasSize, frame, nullptr, nullptr);
    const auto task = NProcess::MOperationTask::Create(canvasSize, NProcess::MTaskController::Create(),
                                                       context, nullptr, std::string());
    // This has to come before the Size field is read below, since the parameter is made here.
    if (!std::static_pointer_cast<NProcess::MRunnable>(canvasSize)->initialize(task))
        return false;
    const auto size = fieldOf<NProcess::MSizeParameter>(canvasSize, "Size");
    const auto sequence = document->getOperationSequence();
    // Only the first operation of the sequence is taken as the layer.
    const auto layer = sequence ? sequence->getOperation(0) : nullptr;
    const auto layerSize = fieldOf<NProcess::MSizeParameter>(layer, "Size");
    const auto position = fieldOf<NProcess::MPointParameter>(layer, "Position");
    if (!size || !layerSize || !position)
        return false;
    // With side 1000 and margin 100, 800 pixels are kept. The layer's size becomes 100 * 1000 /
    // 800 = 125 percent, and its position 100 * (500 - 100) / 800 = 50 percent, which is pixel 400
    // instead of 500. The margin must stay below half the side, or the divisor is zero or
    // negative.
    const double kept = side - 2.0 * margin;
    bool changed = false;
    edit([&] {
        size->setAbsoluteValue({kept, kept});
        changed = canvasSize->parameterChanged(size, context);
    });
    // The percentages are shares of the new canvas, so this edit follows the resize.
    edit([&] {
        layerSize->setPercentileValue({100.0 * side / kept, 100.0 * side / kept});
        position->setPercentileValue(
            {100.0 * (side / 2.0 - margin) / kept, 100.0 * (side / 2.0 - margin) / kept});
    });
    return changed;
}

bool addEffect(const std::shared_ptr<NModel::MDocument>& document, const char* type,
               const std::vector<std::pair<const char*, double>>& values, const Edit& edit)
{
    const auto effect =
        NProcess::MOperation::Cast(NReflection::MObjectFactory::Singleton()->createObject(type));
    if (!effect || !document)
        return false;
    // The values are set while the effect is still outside the document, so the edit consists of
    // the append alone, and an unknown parameter name leaves the document as it was.
    for (const auto& [name, value] : values) {
        const auto parameter = fieldOf<NProcess::MDoubleParameter>(effect, name);
        if (!parameter)
            return false;
        parameter->setValue(value);
    }
    bool added = false;
    edit([&] { added = document->addOperation(effect); });
    return added;
}

bool addSharpening(const std::shared_ptr<NModel::MDocument>& document, const Edit& edit)
{
    return addEffect(document, "OImageUnsharpMask", {{"Radius", 0.01}, {"Sharpness", 0.1}}, edit);
}

} // namespace ZavrekBench
