/*
 * Registers the containers that hold presets as a vector, an indexed collection and a tree keyed
 * by strings. The tree is defined with its base class and creation function passed explicitly, and
 * carries the label, icon and widget name for a tree node.
 */
#include "Model/MOperationPresetCollections.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using NReflection::MContainer;
using NReflection::MString;

ZAVREK_DEFINE_CONTAINER_CLASS(MOperationPresetVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MOperationPresetCollection)

ZAVREK_DEFINE_CLASS_WITH(
    MOperationPresetTree, "MContainer", &MContainer::Class, &MOperationPresetTree::private_create,
    ZAVREK_NO_FIELDS, type->setDecoration(NReflection::Attribute::InfoLabel, MString::Create("Node"));
    type->setDecoration(NReflection::Attribute::InfoDescription, MString::Create("Tree Node"));
    type->setDecoration(NReflection::Attribute::UIIcon,
                        MString::Create("/icons/icons/folder-open-image.png"));
    type->setDecoration(NReflection::Attribute::UIWidget, MString::Create("WTreeItemWidget"));)

} // namespace NProcess
