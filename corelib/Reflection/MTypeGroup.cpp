/*
 * Registers the type group and gives its node functions their typed results. Each function leaves
 * the work to the MTree base and narrows the returned node with Cast.
 */
#include "Reflection/MTypeGroup.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

// The registered parent is MContainer, while the C++ base is MTypeGroupBase, so the two
// hierarchies differ here.
ZAVREK_DEFINE_CLASS_WITH(MTypeGroup, "MContainer", &MContainer::Class, &MTypeGroup::private_create,
                         ZAVREK_NO_FIELDS,
                         // Attributes of the type itself: how a group shows as a node of a tree view.
                         type->setDecoration(Attribute::InfoLabel, MString::Create("Node"));
                         type->setDecoration(Attribute::InfoDescription, MString::Create("Tree Node"));
                         type->setDecoration(Attribute::UIIcon,
                                             MString::Create("/icons/icons/folder-open-image.png"));
                         type->setDecoration(Attribute::UIWidget, MString::Create("WTreeItemWidget"));)

MTypeGroup::Shared MTypeGroup::createTreeItem(const std::shared_ptr<MString>& key)
{
    // The base must be named: an unqualified call would pick this same overload again and recurse
    // without end. The three functions below follow the same rule.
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
