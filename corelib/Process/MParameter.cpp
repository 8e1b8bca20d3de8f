/*
 * Implements the behaviour parameters share: a new one starts enabled, its text and its set state
 * come from DataObject alone, and changes reported to it are passed on to its own observers.
 * Resetting looks up the Default field by name, as typed subclasses declare it.
 */
#include "Process/MParameter.h"

#include "Process/MRunnable.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MParameter, "MEntity", MParameter_FIELDS, type->setIsTranslatable(true);)

bool MParameter::initialize()
{
    MEntity::initialize();
    setIsEnabledValue(true);
    return true;
}

bool MParameter::valueIsSet() const
{
    return getDataObject() != nullptr;
}

std::string MParameter::toString() const
{
    auto value = getDataObject();
    return value ? value->toString() : std::string();
}

bool MParameter::resetToDefault()
{
    if (!getIsEnabledValue())
        return false;
    auto type = getType();
    if (!type || !type->getFieldDef("Default"))
        return false;
    // DataObject and Default must not share one object, or an edit of the value would also change
    // what the next reset restores.
    auto value = const_cast<MParameter*>(this)->getField("Default");
    return setDataObject(value ? value->duplicate(true) : nullptr);
}

std::shared_ptr<MRunnable> MParameter::getRunnable() const
{
    auto owner = getOwner();
    if (!owner)
        return nullptr;
    auto type = owner->getType();
    if (!type || !type->is(MRunnable::Class()))
        return nullptr;
    return std::dynamic_pointer_cast<MRunnable>(owner);
}

bool MParameter::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    (void)source;
    // The parameter names itself as the source in place of the object that reported the change, so
    // observers see one sender, while container, key and item still say where it took place.
    notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MParameter::handleInsert(const MObject::Shared& source, const MObject::Shared& container,
                              uint64_t position, const std::string& key, const MObject::Shared& item)
{
    (void)source;
    notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MParameter::handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    (void)source;
    notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NProcess
