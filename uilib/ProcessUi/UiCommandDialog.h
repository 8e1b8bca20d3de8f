#pragma once

#include "Command/MCommand.h"
#include "CoreUi/UiDialog.h"
#include "ProcessUi/WCommandDialog.h"

namespace ProcessUi {

// The modal frame of a command's input or output panel, with "OK" and "Cancel".
class UiCommandDialog : public CoreUi::UiDialog
{
    Q_OBJECT

public:
    explicit UiCommandDialog(QWidget* parent = nullptr) : CoreUi::UiDialog(parent) {}

    virtual WCommandDialog::Shared getCommandDialog() const;
    // Lays the dialog out around its content for the command; the plain command dialog is the standard
    // frame.
    virtual bool setupDialog(const NCommand::MCommand::Shared& command);
    // Gives the dialog's descriptor the command's task before the layout, which a progress window reads.
    bool setupForCommand(const NCommand::MCommand::Shared& command, const NProcess::MTask::Shared& task,
                         QWidget* content) override;
};

} // namespace ProcessUi
