#pragma once

#include "Reflection/MCollection.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"

namespace NReflection {

using MTypeGroupBase = MCollection<MString, MObject>;

// A tree of types keyed by text: leaves are types, inner items named sub-groups. Every package owns one
// and files its types in it; the "TypeGroup" text of a type names the group it was filed in.
//
// Sub-groups are type groups themselves, so a node taken from a group converts with the checked Cast.
class MTypeGroup : public MTypeGroupBase, public ITree
{
    ZAVREK_CLASS(MTypeGroup, MTypeGroupBase, ZAVREK_NO_FIELDS)

public:
    bool isTree() const override { return true; }

    // Stores the type as a leaf under the key, replacing what the key held.
    bool setLeafItem(const std::shared_ptr<MString>& key, const std::shared_ptr<MType>& type);
    bool setLeafItem(const std::string& key, const std::shared_ptr<MType>& type);
    // The type stored under the key; empty for a sub-group or an absent key.
    std::shared_ptr<MType> getLeafItem(const std::string& key) const;

    // A new empty sub-group stored under the key, replacing what the key held.
    Shared createTreeItem(const std::shared_ptr<MString>& key);
    Shared createTreeItem(const std::string& key);
    // The sub-group stored under the key; empty for a leaf or an absent key.
    Shared getTreeItem(const std::shared_ptr<MString>& key) const;
    Shared getTreeItem(const std::string& key) const;

    uint64_t getLeafItemCount() const;
    uint64_t getTreeItemCount() const;
};

} // namespace NReflection
