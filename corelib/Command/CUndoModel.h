#pragma once

#include "Command/CGenericCommands.h"

namespace NModel {

// Undo and redo step the project back and forth through its recorded transactions; each is offered exactly
// when the transaction manager says the step is possible. They observe the project's transaction stack
// and pass its notifications on, so that the actions follow.
class CUndoModel : public NCommand::CTransactionCommand
{
    ZAVREK_CLASS(CUndoModel, NCommand::CTransactionCommand, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

    // Makes the project's transaction stack when it has none and observes it.
    static void observeTransactions(NCommand::MCommand& command);

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

class CRedoModel : public NCommand::CTransactionCommand
{
    ZAVREK_CLASS(CRedoModel, NCommand::CTransactionCommand, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

protected:
    bool doIsActive(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NModel
