#pragma once

#include "Command/MCommand.h"
#include "CoreUi/UiObject.h"
#include "CoreUi/WDialog.h"
#include "Process/MTask.h"

#include <QDialog>

namespace CoreUi {

// The Qt half of a dialog: a QDialog that frames a content widget with "OK" and "Cancel" and reports
// through its result whether the user accepted. The content edits the data object itself.
class UiDialog : public QDialog, public UiObject
{
    Q_OBJECT
    Q_INTERFACES(CoreUi::UiObject)

public:
    explicit UiDialog(QWidget* parent = nullptr);
    ~UiDialog() override;

    MObject::Shared getObject() const override;

    virtual void setDialog(const WDialog::Shared& dialog);
    virtual WDialog::Shared getDialog() const;

    void setContentWidget(QWidget* widget) { m_content = widget; }
    QWidget* getContentWidget() const { return m_content; }
    // Lays the content out above the button row, fixed at the size the content asks for; false without
    // content. A dialog whose content shows a hidden object stays hidden.
    bool buildLayout();
    // Shows the command's data around the content and lays the dialog out; false when it cannot be laid
    // out. Dialogs of the higher layers that know more of a command (its task, its progress) override it.
    virtual bool setupForCommand(const NCommand::MCommand::Shared& command,
                                 const NProcess::MTask::Shared& task, QWidget* content);

private:
    WDialog::Shared m_dialog;
    QWidget* m_content = nullptr;
};

} // namespace CoreUi
