#pragma once

#include "Command/MCommand.h"
#include "CoreUi/WDialog.h"
#include "Process/MTask.h"

namespace ProcessUi {

// The dialog of a command's run (its input, progress or output step): its data object is the command,
// and the command action hands it the task of the run.
class WCommandDialog : public CoreUi::WDialog
{
    Q_OBJECT
    ZAVREK_CLASS(WCommandDialog, CoreUi::WDialog, ZAVREK_NO_FIELDS, std::shared_ptr<NProcess::MTask> Task;)

public:
    NCommand::MCommand::Shared getCommand() const;
    NProcess::MTask::Shared getTask() const { return getPrivateWCommandDialog()->Task; }
    void setTask(const NProcess::MTask::Shared& task) { getPrivateWCommandDialog()->Task = task; }

protected:
    QObject* newQDialog() override;
};

} // namespace ProcessUi
