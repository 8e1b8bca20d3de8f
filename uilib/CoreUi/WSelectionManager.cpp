#include "CoreUi/WSelectionManager.h"

#include "Model/MModel.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

using namespace NReflection;

// The manager never owns the model or its context: both belong to the model's tree.
ZAVREK_DEFINE_CLASS(WSelectionManager, "MCompound", WSelectionManager_FIELDS,
                    type->getFieldDef("Context")->setIsReferenceValue(true);
                    type->getFieldDef("Model")->setIsReferenceValue(true);)

bool WSelectionManager::initialize()
{
    MCompound::initialize();
    setIsRootOwner(true);
    setSelectedContainersSet(MSelectedObjectSet::Create());
    setSelectedContainers(MObjectVector::Create());
    return true;
}

MSelectedObject::Shared WSelectionManager::findSelectedObject(const MObject::Shared& container)
{
    auto set = getSelectedContainersSet();
    if (!container || !set)
        return nullptr;
    auto probe = MSelectedObject::Create();
    probe->setContainer(container);
    return set->find(probe);
}

MSelectedObject::Shared WSelectionManager::acquireSelectedObject(const MObject::Shared& container)
{
    auto set = getSelectedContainersSet();
    if (!container || !set)
        return nullptr;
    auto probe = MSelectedObject::Create();
    probe->setContainer(container);
    if (auto found = set->find(probe))
        return found;
    probe->setItems(MObjectVector::Create());
    if (auto containers = getSelectedContainers())
        containers->addItem(container);
    set->insertValue(probe);
    return probe;
}

bool WSelectionManager::removeOneContextItem(const MObject::Shared& item)
{
    auto context = getContext();
    auto items = context ? context->getContextItems() : nullptr;
    if (!items)
        return false;
    for (uint64_t i = items->getItemCount(); i-- > 0;)
        if (items->getItem(i) == item)
            return items->removeItem(i);
    return false;
}

bool WSelectionManager::dropRecord(const MSelectedObject::Shared& record, const MObject::Shared& container)
{
    auto containers = getSelectedContainers();
    auto set = getSelectedContainersSet();
    const bool left = containers && containers->removeItemValue(container);
    return set && set->removeValue(record) && left;
}

bool WSelectionManager::selectItem(const MObject::Shared& container, const MObject::Shared& item)
{
    if (!item)
        return false;
    auto record = acquireSelectedObject(container);
    auto items = record ? record->getItems() : nullptr;
    if (!items || items->containsItem(item))
        return false;
    auto context = getContext();
    const bool result = context && context->addContextItem(item) && items->addItem(item);
    auto selected = MObjectVector::Create();
    selected->addItem(item);
    emit itemsSelected(container, selected);
    return result;
}

bool WSelectionManager::selectItems(const MObject::Shared& container, const MObjectVector::Shared& items)
{
    if (!items)
        return false;
    auto record = acquireSelectedObject(container);
    auto selected = record ? record->getItems() : nullptr;
    if (!selected)
        return false;
    auto context = getContext();
    bool result = true;
    for (const auto& item : items->getItems()) {
        if (!item || selected->containsItem(item))
            continue;
        if (!(context && context->addContextItem(item) && selected->addItem(item)))
            result = false;
    }
    emit itemsSelected(container, items);
    return result;
}

bool WSelectionManager::deselectItem(const MObject::Shared& container, const MObject::Shared& item)
{
    if (!item)
        return false;
    auto record = findSelectedObject(container);
    if (!record)
        return false;
    auto items = record->getItems();
    bool result = false;
    if (items && items->containsItem(item) && removeOneContextItem(item))
        result = items->removeItemValue(item);
    // A record whose last item went is no selection any more.
    if (!items || items->getItemCount() == 0)
        dropRecord(record, container);
    auto deselected = MObjectVector::Create();
    deselected->addItem(item);
    emit itemsDeselected(container, deselected);
    return result;
}

bool WSelectionManager::deselectAll(const MObject::Shared& container)
{
    auto record = findSelectedObject(container);
    if (!record)
        return false;
    auto deselected = MObjectVector::Create();
    bool result = true;
    if (auto items = record->getItems()) {
        for (const auto& item : items->getItems()) {
            deselected->addItem(item);
            if (!removeOneContextItem(item))
                result = false;
        }
        items->removeItems();
    }
    if (!dropRecord(record, container))
        result = false;
    emit itemsDeselected(container, deselected);
    return result;
}

bool WSelectionManager::raiseItem(const MObject::Shared&, const MObject::Shared& item)
{
    if (!item)
        return false;
    auto context = getContext();
    auto items = context ? context->getContextItems() : nullptr;
    if (!items)
        return false;
    for (uint64_t i = 0; i < items->getItemCount(); ++i)
        if (items->getItem(i) == item)
            return items->move(i, items->getItemCount() - 1);
    return false;
}

void WSelectionManager::clearSelection()
{
    if (auto containers = getSelectedContainers())
        containers->removeItems();
    if (auto set = getSelectedContainersSet())
        set->clear();
    if (auto context = getContext())
        if (auto items = context->getContextItems())
            items->removeItems();
}

} // namespace CoreUi
