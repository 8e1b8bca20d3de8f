#include "Reflection/MTypeGroup.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS_WITH(MTypeGroup, "MContainer", &MContainer::Class, &MTypeGroup::private_create,
                         ZAVREK_NO_FIELDS,
                         // Attributes of the type itself: how a group shows as a node of a tree view.
                         type->setDecoration("Info.Label", MString::Create("Node"));
                         type->setDecoration("Info.Description", MString::Create("Tree Node"));
                         type->setDecoration("UI.Icon", MString::Create("/icons/icons/folder-open-image.png"));
                         type->setDecoration("UI.Widget", MString::Create("WTreeItemWidget"));)

bool MTypeGroup::setLeafItem(const std::shared_ptr<MString>& key, const std::shared_ptr<MType>& type)
{
    return key && setItem(key->getValue(), type);
}

bool MTypeGroup::setLeafItem(const std::string& key, const std::shared_ptr<MType>& type)
{
    return setItem(key, type);
}

std::shared_ptr<MType> MTypeGroup::getLeafItem(const std::string& key) const
{
    auto item = getItem(key);
    return (item && !item->isTree()) ? std::dynamic_pointer_cast<MType>(item) : nullptr;
}

MTypeGroup::Shared MTypeGroup::createTreeItem(const std::shared_ptr<MString>& key)
{
    return key ? createTreeItem(key->getValue()) : nullptr;
}

MTypeGroup::Shared MTypeGroup::createTreeItem(const std::string& key)
{
    auto node = Create();
    if (!setItem(key, node))
        return nullptr;
    return node;
}

MTypeGroup::Shared MTypeGroup::getTreeItem(const std::shared_ptr<MString>& key) const
{
    return key ? getTreeItem(key->getValue()) : nullptr;
}

MTypeGroup::Shared MTypeGroup::getTreeItem(const std::string& key) const
{
    auto item = getItem(key);
    return (item && item->isTree()) ? std::dynamic_pointer_cast<MTypeGroup>(item) : nullptr;
}

uint64_t MTypeGroup::getLeafItemCount() const
{
    uint64_t count = 0;
    for (const auto& item : m_items)
        if (item && !item->isTree())
            ++count;
    return count;
}

uint64_t MTypeGroup::getTreeItemCount() const
{
    uint64_t count = 0;
    for (const auto& item : m_items)
        if (item && item->isTree())
            ++count;
    return count;
}

} // namespace NReflection
