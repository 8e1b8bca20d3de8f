#pragma once

#include "Command/MModelCommand.h"

namespace NProcess {

// "Bring to Front": moves the target operation one place towards the end of its sequence.
class CMoveDownOperation : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CMoveDownOperation, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
