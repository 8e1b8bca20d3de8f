#pragma once

#include "Reflection/MString.h"
#include "Reflection/MTree.h"
#include "Reflection/MType.h"

namespace NReflection {

using MTypeGroupBase = MTree<MString, MType>;

// A tree of types keyed by text: leaves are types, inner items named sub-groups. Every package owns one
// and files its types in it; the "TypeGroup" text of a type names the group it was filed in.
//
// Sub-groups are made through this class's type, so they are type groups themselves and a node taken
// from a group converts with the checked Cast.
class MTypeGroup : public MTypeGroupBase
{
    ZAVREK_CLASS(MTypeGroup, MTypeGroupBase, ZAVREK_NO_FIELDS)

public:
    using MTypeGroupBase::createTreeItem;
    using MTypeGroupBase::getTreeItem;

    // A new empty sub-group stored under the key, replacing what the key held.
    Shared createTreeItem(const std::shared_ptr<MString>& key);
    Shared createTreeItem(const std::string& key);
    // The sub-group stored under the key; empty for a leaf or an absent key.
    Shared getTreeItem(const std::shared_ptr<MString>& key) const;
    Shared getTreeItem(const std::string& key) const;
};

} // namespace NReflection
