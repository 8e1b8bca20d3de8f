#include "Reflection/MTransactionManager.h"

namespace NReflection {

MTransactionManager::Shared MTransactionManager::Singleton()
{
    static Shared manager = std::make_shared<MTransactionManager>();
    return manager;
}

bool MTransactionManager::addSetItemAction(const MObject::Shared&, const std::string&, const MObject::Shared&)
{
    return false;
}

bool MTransactionManager::addInsertItemAction(const MObject::Shared&, uint64_t, const std::string&,
                                              const MObject::Shared&)
{
    return false;
}

bool MTransactionManager::addRemoveItemAction(const MObject::Shared&, const std::string&) { return false; }

bool MTransactionManager::hasTransactions(const MObject::Shared& object) const
{
    return object && object->hasTransactions();
}

} // namespace NReflection
