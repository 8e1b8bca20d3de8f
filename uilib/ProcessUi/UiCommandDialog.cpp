/*
 * Prepares a command's dialog in a fixed order: setupForCommand gives the task to the descriptor,
 * then the command and the content to the dialog, and calls the virtual setupDialog last, so an
 * override finds them all in place.
 */
#include "ProcessUi/UiCommandDialog.h"

namespace ProcessUi {

WCommandDialog::Shared UiCommandDialog::getCommandDialog() const
{
    return std::dynamic_pointer_cast<WCommandDialog>(getDialog());
}

bool UiCommandDialog::setupDialog(const NCommand::MCommand::Shared&)
{
    (void)buildLayout();
    return true;
}

bool UiCommandDialog::setupForCommand(const NCommand::MCommand::Shared& command,
                                      const NProcess::MTask::Shared& task, QWidget* content)
{
    if (auto descriptor = getCommandDialog())
        descriptor->setTask(task);
    getDialog()->setDataObject(command);
    setContentWidget(content);
    return setupDialog(command);
}

} // namespace ProcessUi
