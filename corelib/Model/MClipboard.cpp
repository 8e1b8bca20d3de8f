#include "Model/MClipboard.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MClipboardItem, "MCompound", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CONTAINER_CLASS(MClipboardItemVector)
ZAVREK_DEFINE_CLASS(MClipboard, "MCompound", MClipboard_FIELDS)

// Items.

bool MClipboardItem::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    m_mode = ModeNone;
    return true;
}

bool MClipboardItem::setObject(const MObject::Shared& object)
{
    // "Object" is no declared field, so it is never weak: an object without owner is adopted.
    return storeField("Object", getPrivateMClipboardItem()->Object, object);
}

// The clipboard.

bool MClipboard::initialize()
{
    MCompound::initialize();
    setIsTransactionable(false);
    auto items = MClipboardItemVector::Create();
    setClipboardItems(items);
    items->setIsTransactionable(false);
    return true;
}

void MClipboard::clear()
{
    if (auto items = getClipboardItems())
        items->removeItems();
}

MClipboard::ItemShared MClipboard::appendItem(const MObject::Shared& object, MClipboardItem::Mode mode)
{
    auto item = MClipboardItem::Create();
    item->setObject(object);
    item->setMode(mode);
    if (auto items = getClipboardItems())
        items->addItem(item);
    return item;
}

MClipboard::ItemShared MClipboard::addItem(const MObject::Shared& object)
{
    return appendItem(object, MClipboardItem::ModeCopy);
}

MClipboard::ItemShared MClipboard::addCutItem(const MObject::Shared& object)
{
    return appendItem(object, MClipboardItem::ModeCut);
}

std::shared_ptr<MClipboardItemVector>
MClipboard::getClipboardItemsOfType(const std::shared_ptr<MType>& type) const
{
    auto result = MClipboardItemVector::Create();
    auto items = getClipboardItems();
    if (!items)
        return result;
    for (const auto& item : items->getItems()) {
        auto object = item ? item->getObject() : nullptr;
        auto objectType = object ? object->getType() : nullptr;
        if (objectType && objectType->is(type))
            result->addItem(item);
    }
    return result;
}

uint64_t MClipboard::getItemCount() const
{
    auto items = getClipboardItems();
    return items ? items->getItemCount() : 0;
}

MClipboard::ItemShared MClipboard::getItem(uint64_t index) const
{
    auto items = getClipboardItems();
    return items ? items->getItem(index) : nullptr;
}

bool MClipboard::fromOwnItems(const MObject::Shared& source) const
{
    auto items = getClipboardItems();
    return items && source == items;
}

bool MClipboard::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    if (fromOwnItems(source))
        notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MClipboard::handleInsert(const MObject::Shared& source, const MObject::Shared& container,
                              uint64_t position, const std::string& key, const MObject::Shared& item)
{
    if (fromOwnItems(source))
        notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MClipboard::handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                              const std::string& key, const MObject::Shared& item)
{
    if (fromOwnItems(source))
        notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NModel
