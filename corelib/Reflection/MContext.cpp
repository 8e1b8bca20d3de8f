#include "Reflection/MContext.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MContext, "MCompound", MContext_FIELDS)

bool MContext::initialize()
{
    MCompound::initialize();
    // A context is working state: it never enters an undo history.
    setIsTransactionable(false);
    // A copy made from another context shares its item list; only a context without one gets a new one.
    if (!getContextItems()) {
        auto items = MObjectVector::Create();
        items->setIsTransactionable(false);
        setContextItems(items);
    }
    return true;
}

bool MContext::isOfType(const MObject::Shared& item, const std::shared_ptr<MType>& type)
{
    if (!item || !type)
        return false;
    auto itemType = item->getType();
    return itemType && itemType->is(type);
}

uint64_t MContext::getContextItemCount() const
{
    auto items = getContextItems();
    return items ? items->getItemCount() : 0;
}

MObject::Shared MContext::getContextItem(uint64_t index) const
{
    auto items = getContextItems();
    return items ? items->getItem(index) : nullptr;
}

bool MContext::addContextItem(const MObject::Shared& object)
{
    auto items = getContextItems();
    return items && items->add(object);
}

bool MContext::setContextItem(uint64_t index, const MObject::Shared& object)
{
    auto items = getContextItems();
    return items && items->set(index, object);
}

bool MContext::removeContextItem(const MObject::Shared& object)
{
    auto items = getContextItems();
    return items && items->removeItemValue(object);
}

bool MContext::removeContextItem(uint64_t index)
{
    auto items = getContextItems();
    return items && items->removeItem(index);
}

bool MContext::removeContextItems(const std::shared_ptr<MObjectVector>& objects)
{
    auto items = getContextItems();
    if (!items || !objects || objects->getItemCount() == 0)
        return false;
    // getItems gives a copy, so this also works when the list given is the context's own.
    for (const auto& object : objects->getItems())
        items->removeItemValue(object);
    return true;
}

bool MContext::hasContextItem(uint64_t index) const
{
    return index < getContextItemCount();
}

MObject::Shared MContext::getLastContextItem() const
{
    const uint64_t count = getContextItemCount();
    return count ? getContextItem(count - 1) : nullptr;
}

MObject::Shared MContext::getLastContextItemOfType(const std::shared_ptr<MType>& type) const
{
    auto items = getContextItems();
    if (!items)
        return nullptr;
    for (uint64_t i = items->getItemCount(); i-- > 0;) {
        auto item = items->getItem(i);
        if (isOfType(item, type))
            return item;
    }
    return nullptr;
}

MObject::Shared MContext::findContextItem(const std::shared_ptr<MType>& type) const
{
    auto items = getContextItems();
    if (!items)
        return nullptr;
    for (const auto& item : items->getItems())
        if (isOfType(item, type))
            return item;
    return nullptr;
}

MObject::Shared MContext::findContextItem(const std::shared_ptr<MTypeVector>& types) const
{
    if (!types)
        return nullptr;
    for (const auto& type : types->getItems())
        if (auto item = findContextItem(type))
            return item;
    return nullptr;
}

MObject::Shared MContext::findContextItem(const std::string& typeNames) const
{
    std::vector<std::string> names;
    MString::split(typeNames, ",", names, true);
    auto types = MTypeVector::Create();
    for (const auto& name : names)
        if (auto type = MObjectFactory::findClass(name))
            types->addItem(type);
    return findContextItem(types);
}

std::shared_ptr<MObjectVector> MContext::findContextItems(const std::shared_ptr<MType>& type) const
{
    auto result = MObjectVector::Create();
    auto items = getContextItems();
    if (items)
        for (const auto& item : items->getItems())
            if (isOfType(item, type))
                result->addItem(item);
    return result;
}

std::shared_ptr<MObjectVector> MContext::findContextItems(const std::shared_ptr<MTypeVector>& types) const
{
    auto result = MObjectVector::Create();
    auto items = getContextItems();
    if (!items || !types)
        return result;
    for (const auto& type : types->getItems())
        for (const auto& item : items->getItems())
            if (isOfType(item, type))
                result->addItem(item);
    return result;
}

MObject::Shared MContext::getLastContextItemWithCommand(const std::shared_ptr<MType>& commandType) const
{
    auto items = getContextItems();
    if (!items || !commandType)
        return nullptr;
    for (uint64_t i = items->getItemCount(); i-- > 0;) {
        auto item = items->getItem(i);
        auto type = item ? item->getType() : nullptr;
        if (type && type->getAssociateOfTypeRec(commandType))
            return item;
    }
    return nullptr;
}

MObject::Shared MContext::findContextItemRec(const std::shared_ptr<MType>& type) const
{
    auto items = getContextItems();
    return items && type ? items->getFirstItemOfTypeRec(type, false) : nullptr;
}

std::shared_ptr<MObjectVector> MContext::findContextItemsRec(const std::shared_ptr<MType>& type) const
{
    auto items = getContextItems();
    return items && type ? items->getItemsOfTypeRec(type, false) : MObjectVector::Create();
}

bool MContext::handleChange(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                            const MObject::Shared& item)
{
    auto items = getContextItems();
    if (items && container == items)
        notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MContext::handleInsert(const MObject::Shared&, const MObject::Shared& container, uint64_t position,
                            const std::string& key, const MObject::Shared& item)
{
    auto items = getContextItems();
    if (items && container == items)
        notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MContext::handleRemove(const MObject::Shared&, const MObject::Shared& container, const std::string& key,
                            const MObject::Shared& item)
{
    auto items = getContextItems();
    if (items && container == items)
        notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NReflection
