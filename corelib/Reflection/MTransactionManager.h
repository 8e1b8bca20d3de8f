#pragma once

#include "Reflection/MObject.h"

namespace NReflection {

// Records item and field changes of objects into the transaction stack of their root owner so that
// they can be undone and redone.
class MTransactionManager
{
public:
    using Shared = std::shared_ptr<MTransactionManager>;
    static Shared Singleton();

    bool addSetItemAction(const MObject::Shared& object, const std::string& key, const MObject::Shared& item);
    bool addInsertItemAction(const MObject::Shared& object, uint64_t position, const std::string& key,
                             const MObject::Shared& item);
    bool addRemoveItemAction(const MObject::Shared& object, const std::string& key);
    bool hasTransactions(const MObject::Shared& object) const;
};

} // namespace NReflection
