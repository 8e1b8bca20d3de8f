#include "ImageProcess/OImageCanvasResize.h"

#include "Command/CommandTypeSupport.h"
#include "ImageModel/NotificationPause.h"
#include "Model/MDocument.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MSize.h"
#include "Reflection/MVersion.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(OImageCanvasResize, "MImageTransform", OImageCanvasResize_FIELDS,
                    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
                    NCommand::labelType(type, "Canvas Size", "Canvas Size");
                    type->addBidirectionalAssociate(std::string("MImageDocument"));
                    NCommand::labelField(type, "Size", "Size");)

namespace {

// A canvas side as a field holds it, in whole pixels.
double canvasSideOf(const std::shared_ptr<MCompound>& canvas, const char* field)
{
    const auto side = canvas ? MSize::Cast(canvas->getField(field)) : nullptr;
    return side ? static_cast<double>(static_cast<int32_t>(side->getValue())) : 0.0;
}

// A side the canvas can have: whole pixels from 1 to the largest side; what is no number gives 1.
uint64_t boundedCanvasSide(double value)
{
    if (!(value >= 1.0))
        return 1;
    return static_cast<uint64_t>(std::trunc(std::min(value, OImageCanvasResize::MaximumSide)));
}

} // namespace

bool OImageCanvasResize::initialize()
{
    MImageTransform::initialize();
    setIsExpandedValue(true);
    return true;
}

std::shared_ptr<MCompound> OImageCanvasResize::findCanvas(const ContextShared& context)
{
    const auto operationContext = NProcess::MOperationContext::Cast(context);
    const auto frame = operationContext ? operationContext->getDocumentFrame() : nullptr;
    const auto document = frame ? frame->getDocument() : nullptr;
    return document ? MCompound::Cast(document->getField("Canvas")) : nullptr;
}

bool OImageCanvasResize::doInitialize(const TaskShared& task)
{
    if (!task)
        return false;
    // Workers that compose frames of one document at once (the frames of a folder) initialise the same
    // transform: one makes the parameter, the others find it made. The field is no atomic one, so it is
    // looked at under the lock too.
    static std::mutex making;
    std::lock_guard<std::mutex> lock(making);
    if (getSize())
        return true;
    const bool notifiedOwner = objectBitIsSet(OBJECT_NOTIFY_OWNER);
    setNotifyOwner(false);
    const auto canvas = findCanvas(task->getContext());
    const NCore::Point2D size{canvasSideOf(canvas, "Width"), canvasSideOf(canvas, "Height")};
    auto parameter = MSizeParameter::Create("Size", NCore::Point2D{0, 0});
    parameter->setIsRatioValue(true);
    parameter->setAbsoluteIncrementValue(1.0);
    parameter->setIsPercentileValue(false);
    parameter->setUsePercentileValue(false);
    parameter->setPercentileIncrementValue(0.1);
    (void)parameter->updateBoundaries(NCore::Rectangle{0, 0, MaximumSide, MaximumSide},
                                      NCore::Rectangle{0, 0, 1000, 1000});
    parameter->setAbsoluteDefaultValue(size);
    parameter->setValue(size, nullptr);
    setSize(parameter);
    setNotifyOwner(notifiedOwner);
    return true;
}

bool OImageCanvasResize::doExecute(const TaskShared& task)
{
    const auto controller = task ? task->getController() : nullptr;
    return !(controller && controller->interrupt());
}

bool OImageCanvasResize::doParameterChanged(const ParameterShared& parameter, const ContextShared& context)
{
    if (!parameter || !parameter->getRunnable())
        return false;
    const auto canvas = findCanvas(context);
    const auto size = getSize();
    if (!canvas || !size)
        return false;
    const NCore::Point2D value = size->getAbsoluteValue(NProcess::MOperationContext::Cast(context));
    // A canvas of no pixels could never be edited back, and one past the largest side would ask for more
    // memory than a frame may take.
    const uint64_t width = boundedCanvasSide(value.x);
    const uint64_t height = boundedCanvasSide(value.y);
    (void)canvas->setField("Width", MSize::Create(width));
    (void)canvas->setField("Height", MSize::Create(height));
    (void)canvas->setField("Image", nullptr);

    NotificationPause pause(*size);
    const double w = static_cast<double>(width);
    const double h = static_cast<double>(height);
    (void)size->updateBoundaries(
        NCore::Rectangle{0, 0, std::min(10 * w, MaximumSide), std::min(10 * h, MaximumSide)},
        NCore::Rectangle{0, 0, 1000, 1000});
    size->setAbsoluteDefaultValue(NCore::Point2D{w, h});
    return true;
}

} // namespace NImage
