#include "Reflection/MTypeGroup.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS_WITH(MTypeGroup, "MContainer", &MContainer::Class, &MTypeGroup::private_create,
                         ZAVREK_NO_FIELDS,
                         // Attributes of the type itself: how a group shows as a node of a tree view.
                         type->setDecoration("Info.Label", MString::Create("Node"));
                         type->setDecoration("Info.Description", MString::Create("Tree Node"));
                         type->setDecoration("UI.Icon",
                                             MString::Create("/icons/icons/folder-open-image.png"));
                         type->setDecoration("UI.Widget", MString::Create("WTreeItemWidget"));)

MTypeGroup::Shared MTypeGroup::createTreeItem(const std::shared_ptr<MString>& key)
{
    return Cast(MTypeGroupBase::createTreeItem(key));
}

MTypeGroup::Shared MTypeGroup::createTreeItem(const std::string& key)
{
    return Cast(MTypeGroupBase::createTreeItem(key));
}

MTypeGroup::Shared MTypeGroup::getTreeItem(const std::shared_ptr<MString>& key) const
{
    return Cast(MTypeGroupBase::getTreeItem(key));
}

MTypeGroup::Shared MTypeGroup::getTreeItem(const std::string& key) const
{
    return Cast(MTypeGroupBase::getTreeItem(key));
}

} // namespace NReflection
