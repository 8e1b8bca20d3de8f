#pragma once

#include "CoreUi/UiObject.h"
#include "CoreUi/WAction.h"
#include "Process/MTask.h"

#include <QAction>
#include <QIcon>
#include <QPointer>
#include <QString>

class QDialog;
class QWidget;

namespace CoreUi {

class UiDialog;

// The Qt half of a command action: shows the command's label, icon and shortcut, keeps its enabled state
// in step with the command, and runs the command when triggered: input dialog, validation, progress
// dialog, execution on the GUI thread, output dialog, and the task's confirmations, warnings and errors in
// message boxes shown as plain text. A command whose validation failed runs only when the user answered
// its confirmation Yes. A command whose type carries "UI.ConfirmationCancel" also offers Cancel: Cancel,
// Escape and the box's close button end the run there, before input, validation or execution, and the
// run answers false. GUI thread only.
class UiAction : public QAction, public UiObject
{
    Q_OBJECT
    Q_INTERFACES(CoreUi::UiObject)

public:
    explicit UiAction(QObject* parent = nullptr);
    ~UiAction() override;

    // UiObject
    MObject::Shared getObject() const override;
    bool initialize() override;

    virtual void setAction(const WAction::Shared& action);
    virtual WAction::Shared getAction() const;
    void setTask(const NProcess::MTask::Shared& task) { m_task = task; }
    NProcess::MTask::Shared getTask() const { return m_task; }

    NCommand::MCommand::Shared getCommand() const;
    bool getLabel(QString& text) const;
    bool getTitle(QString& text) const;
    bool getGroup(QString& text) const;
    bool getCaption(QString& text) const;
    bool getShortcut(QString& text) const;
    bool getIcon(QIcon& icon) const;
    bool isDefault() const;
    bool isBusy() const { return m_busy; }
    // Whether the user called off the last run at its question.
    bool wasCalledOff() const { return m_calledOff; }
    bool hasOwnInput() const { return m_ownInput; }

    // True for an action without a command and for one whose command carries a true "UI.Hidden".
    static bool isHidden(QAction* action);

    // While the program is being stopped from outside (a stop signal), no window may wait for an answer: the
    // messages of the commands that still run go to the log output, and every question calls its run off,
    // so that nothing it guards (a save, a discard, a deletion) is done.
    static void setUnattended(bool unattended);

    virtual bool showMessages();
    virtual bool requestInput();
    virtual bool showProgress();
    virtual bool showOutput();

public slots:
    bool acceptInput();
    bool rejectInput();
    void commandInitialized() {}
    void commandValidated() {}
    void commandExecuted() {}
    void commandTerminated() {}
    void commandErrored() {}
    void commandWarning() {}
    void commandConfirmation() {}
    virtual bool update();
    virtual bool validate();
    virtual bool execute();

signals:
    // At the end of every run of execute, with its result and what the run made (the task's output
    // object; none when it made nothing).
    void ran(bool result, const NReflection::MObject::Shared& output);

protected:
    // The parent of the action's dialogs and message boxes.
    QWidget* dialogParent() const;
    // The command widget that the command names under the key, bound to the command; null when none.
    QWidget* createCommandWidget(const std::string& key);
    // The command dialog that the command names under the key, framed around the content; unshown. Null
    // also when the dialog's set-up failed.
    UiDialog* createDialog(const std::string& key, QWidget* content);
    // Serves the file and folder requests of the command's parameters.
    void serveParameterRequests();
    bool needsInput();
    void decorateDialog(QDialog* dialog) const;
    void setOwnInput(bool on) { m_ownInput = on; }

    bool m_result = false;
    bool m_busy = false;

private:
    bool run();
    // The messages a run left in the task after its command had returned (the end of the pages printed
    // or the frames exported in the background), once its progress window has gone; while the command's
    // own steps still run, they show the messages themselves.
    void showRunMessages();
    bool executeDelegate(const NCommand::MCommand::Shared& command);
    // A text attribute of the command; false without a task or when the text is empty.
    bool readText(const char* key, QString& text) const;

    WAction::Shared m_action;
    NProcess::MTask::Shared m_task;
    bool m_ownInput = false;
    // Set when the user answered a confirmation of the running execute Yes.
    bool m_confirmedByUser = false;
    bool m_calledOff = false;
};

} // namespace CoreUi
