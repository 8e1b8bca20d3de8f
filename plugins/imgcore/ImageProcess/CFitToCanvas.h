#pragma once

#include "Command/MModelCommand.h"

namespace NProcess {

// "Fit To Canvas": puts the target image object back onto the whole canvas (rotation 0, position 50 %,
// size 100 %) in one undo step.
class CFitToCanvas : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CFitToCanvas, NCommand::MModelCommand, ZAVREK_NO_FIELDS)

protected:
    bool doInitialize(const TaskShared& task) override;
    // True with a target and a model.
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // False, with nothing changed, for a target that is no image object.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
