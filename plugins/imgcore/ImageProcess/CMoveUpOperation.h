#pragma once

#include "Command/MModelCommand.h"

namespace NProcess {

// "Send To Back": moves the target operation one place towards the start of its sequence.
class CMoveUpOperation : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CMoveUpOperation, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // True also when nothing moves: at the first place, not found, or outside any sequence.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
