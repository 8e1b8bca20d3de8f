#include "ImageProcess/CFitToCanvas.h"

#include "ImageModel/NotificationPause.h"
#include "ImageProcess/LayerCommandSupport.h"
#include "Model/MModel.h"
#include "Process/MDoubleParameter.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CFitToCanvas, "MModelCommand", ZAVREK_NO_FIELDS,
                    defineLayerCommand(type, "Fit To Canvas", "/icons/image/image-resize-actual.png",
                                       nullptr);)

bool CFitToCanvas::doInitialize(const TaskShared&)
{
    return true;
}

bool CFitToCanvas::doIsActive(const TaskShared&)
{
    return hasTargetAndModel(*this);
}

bool CFitToCanvas::doValidate(const TaskShared&)
{
    return hasTargetAndModel(*this);
}

bool CFitToCanvas::doExecute(const TaskShared&)
{
    const auto object = MCompound::Cast(targetOfType(*this, "MImageObject"));
    if (!object)
        return false;
    // The parameters are reached by field name: the object may be of another plug-in's copy of the class.
    const auto rotate = MDoubleParameter::Cast(object->getField("Rotate"));
    const auto position = MPositionParameter::Cast(object->getField("Position"));
    const auto size = MSizeParameter::Cast(object->getField("Size"));
    const NCommand::MModelTransaction transaction(getModel(), this);
    {
        const NImage::NotificationPause pause(*object);
        if (rotate)
            rotate->setValue(0.0);
        if (position)
            position->setPercentileValue(NCore::Point2D{50.0, 50.0});
    }
    if (size)
        size->setPercentileValue(NCore::Point2D{100.0, 100.0});
    return true;
}

} // namespace NProcess
