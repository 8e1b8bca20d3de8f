#include "ImageProcess/CFitToCanvas.h"

#include "ImageModel/NotificationPause.h"
#include "ImageOperation/MImageObject.h"
#include "ImageProcess/LayerCommandSupport.h"
#include "Model/MModel.h"
#include "Reflection/ClassDefinition.h"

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
    // The object layers of every image plug-in derive from the one base in the operation library.
    const auto object = NImage::MImageObject::Cast(targetOfType(*this, "MImageObject"));
    if (!object)
        return false;
    const auto rotate = object->getRotate();
    const auto position = object->getPosition();
    const auto size = object->getSize();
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
