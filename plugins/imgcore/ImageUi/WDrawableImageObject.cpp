/*
 * Turns model changes around an image object into change signals for its canvas widget, and makes
 * that widget. Value changes are filtered, while insertions and removals signal unconditionally.
 * Each signal carries the descriptor's own data object, whatever object reported the change.
 */
#include "ImageUi/WDrawableImageObject.h"

#include "ImageUi/UiDrawableImageObject.h"
#include "Process/MParameter.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

// The object layers are the processing plug-in's types: the association is made by name.
ZAVREK_DEFINE_CLASS(WDrawableImageObject, "WDrawableOperationWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate("MImageObject");)

CoreUi::UiWidget* WDrawableImageObject::newQWidget()
{
    return new UiDrawableImageObject();
}

bool WDrawableImageObject::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                                        const std::string& key, const MObject::Shared& item)
{
    // Holds only when the reporting object directly owns the changed container; a value held by a
    // parameter is recognised by its owner's type instead, so it passes whichever object reported
    // it.
    const bool ownChange = container && source && container->getOwner() == source;
    MObject::Shared itemOwner = item ? item->getOwner() : nullptr;
    const bool parameterValue = itemOwner && itemOwner->getType()->is(NProcess::MParameter::Class());
    if (ownChange || parameterValue || key == "Enabled" || key == "Locked")
        emitObjectChanged(getDataObject());
    // True is returned for a filtered change too, so the result does not tell whether a signal
    // went out.
    return true;
}

bool WDrawableImageObject::handleInsert(const MObject::Shared&, const MObject::Shared&, uint64_t,
                                        const std::string&, const MObject::Shared&)
{
    emitObjectChanged(getDataObject());
    return true;
}

bool WDrawableImageObject::handleRemove(const MObject::Shared&, const MObject::Shared&, const std::string&,
                                        const MObject::Shared&)
{
    emitObjectChanged(getDataObject());
    return true;
}

} // namespace NImage
