#include "ImageEffect/OImageDropShadow.h"

#include "Process/MTask.h"
#include "Reflection/MContext.h"

namespace NImage {

#define OImageDropShadow_PARAMETERS(P)                                                                       \
    P(ShadowSize, real(5.0, 0.0, 100.0, 0.01), undecorated())                                                \
    P(ShadowFeather, real(1.0, 0.0, 100.0, 0.01), undecorated())                                             \
    P(ShadowX, real(0.0, -100.0, 100.0, 0.01), undecorated())                                                \
    P(ShadowY, real(0.0, -100.0, 100.0, 0.01), undecorated())                                                \
    P(ShadowOpacity, real(100.0, 0.0, 100.0, 0.01), undecorated())                                           \
    P(ShadowColor, colour(0, 0, 0, 255), undecorated())

ZAVREK_DEFINE_EFFECT_TYPE(OImageDropShadow, "MImageFilter", OImageDropShadow_FIELDS,
                          OImageDropShadow_PARAMETERS)

bool OImageDropShadow::initialize()
{
    MImageFilter::initialize();
    createParameters();
    if (const auto layer = getApplyToObjectLayer()) {
        layer->setValue(true, nullptr);
        layer->setIsEnabledValue(false);
    }
    return true;
}

bool OImageDropShadow::doInitialize(const TaskShared&)
{
    return true;
}

NMedia::MImage::Shared OImageDropShadow::getContextLayerImage(const TaskShared& task)
{
    const auto context = task ? task->getContext() : nullptr;
    return context ? NMedia::MImage::Cast(context->getContextItem(LayerImageItem)) : nullptr;
}

} // namespace NImage
