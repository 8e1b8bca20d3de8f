/*
 * Supplies the neutral behaviour that drawing filters start from: both overlay hooks succeed
 * without drawing, while an ordinary run returns false until a subclass replaces it. The painted
 * object asks isParentOverlay to choose between the two routes. A fresh filter starts with its own
 * switch off.
 */
#include "ImagePaint/MImagePaintFilter.h"

#include "ImageOperation/MImageObject.h"
#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MImagePaintFilter, "MImageFilter", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    PaintParameters::hideField(type, "Overlay");)

ZAVREK_DEFINE_MEMBERS(MImagePaintFilter_MEMBERS, MImagePaintFilter)

bool MImagePaintFilter::initialize()
{
    return initializeFrom(nullptr);
}

bool MImagePaintFilter::initializeFrom(const MImagePaintFilter* source)
{
    MImageFilter::initializeFrom(source);
    if (makesField(source, "Overlay", &MImagePaintFilter::getOverlay))
        setOverlay(NProcess::MBooleanParameter::Create("Overlay", false, std::string()));
    return true;
}

bool MImagePaintFilter::isParentOverlay()
{
    const auto parent = getParentOperation();
    // Only an image object has the switch; the object may come from another plug-in, so it is read by
    // its field, not through this library's copy of the class.
    if (!parent || !parent->getType() || !parent->getType()->is(MImageObject::Class()))
        return false;
    // A parent without the field, or with one of another type, counts as off.
    const auto overlay = NProcess::MBooleanParameter::Cast(parent->getField("Overlay"));
    return overlay && overlay->getValue(nullptr);
}

bool MImagePaintFilter::paintFilter(const TaskShared&)
{
    return true;
}

bool MImagePaintFilter::paintFilterOverlay(const TaskShared&)
{
    return true;
}

QSizeF MImagePaintFilter::getImageSize(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    if (!image)
        return QSizeF(0.0, 0.0);
    // A 1920 by 100 part of a 1920 by 1080 frame still gives 1920 by 1080, so sizes derived from
    // it match the whole frame's.
    return QSizeF(static_cast<double>(image->getFrameWidth()), static_cast<double>(image->getFrameHeight()));
}

bool MImagePaintFilter::doExecute(const TaskShared&)
{
    return false;
}

} // namespace NImage
