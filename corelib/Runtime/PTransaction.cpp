/*
 * Files the transaction types with the PTransaction package: the actions, then the transaction,
 * then its vector and stack. The result is always true.
 */
#include "Runtime/PTransaction.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MTransaction.h"
#include "Reflection/MTransactionAction.h"
#include "Reflection/MTransactionStack.h"

namespace NReflection {

ZAVREK_DEFINE_PACKAGE_CLASS(PTransaction, "ZavrekCore")

bool PTransaction::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    // The general action is filed ahead of the four specific ones.
    filer.file(MTransactionAction::Class());
    filer.file(MUpdateItemAction::Class());
    filer.file(MInsertItemAction::Class());
    filer.file(MRemoveItemAction::Class());
    filer.file(MSetScalarAction::Class());
    filer.file(MTransaction::Class());
    filer.file(MTransactionVector::Class());
    filer.file(MTransactionStack::Class());
    // The action vector is built with the transactions but is not filed here.
    return true;
}

} // namespace NReflection
