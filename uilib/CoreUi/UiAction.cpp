/*
 * Runs a command from a Qt action. Label, icon and shortcut come from the command's decorations,
 * and initialize() links the trigger to execute(). From there run() leads the command through its
 * set-up, input dialog, validation, progress window, execution and output dialog, while
 * showMessages() puts the task's messages to the user in between. The flags m_busy, m_result,
 * m_confirmedByUser and m_calledOff carry the state of one run between these methods. A command
 * that delegates takes another path: a temporary second action runs the delegate and its output is
 * copied back.
 */
#include "CoreUi/UiAction.h"

#include "Command/CModelDelegateCommand.h"
#include "Controls/ActionToolTip.h"
#include "CoreUi/UiDialog.h"
#include "CoreUi/UiParameterPrompt.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WDialog.h"
#include "CoreUi/WIconManager.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MParameterVector.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"

#include <QDebug>
#include <QKeySequence>
#include <QMessageBox>

#include <atomic>

namespace CoreUi {

using namespace NReflection;

UiAction::UiAction(QObject* parent) : QAction(parent) {}

UiAction::~UiAction()
{
    m_task.reset();
    m_action.reset();
}

MObject::Shared UiAction::getObject() const
{
    return m_action;
}

void UiAction::setAction(const WAction::Shared& action)
{
    m_action = action;
    // The test leaves out the call back when the action is already paired with this object.
    if (action && action->getQObject() != this)
        action->setQObject(this);
}

WAction::Shared UiAction::getAction() const
{
    return m_action;
}

// Null without a task and also when the task runs something other than a command. A non-null
// result therefore proves that m_task is set, which run() and the methods it calls rely on.
NCommand::MCommand::Shared UiAction::getCommand() const
{
    return m_task ? std::dynamic_pointer_cast<NCommand::MCommand>(m_task->getRunnable()) : nullptr;
}

// An empty decoration counts as a missing one. On false the text is left as it was, so callers can
// put their own fallback in its place.
bool UiAction::readText(const char* key, QString& text) const
{
    if (!m_task)
        return false;
    const std::string value = readStringDecoration(getCommand(), key);
    if (value.empty())
        return false;
    text = QString::fromStdString(value);
    return true;
}

namespace {

QString typeNameOf(const MObject::Shared& object)
{
    auto type = object ? object->getType() : nullptr;
    return type ? QString::fromStdString(type->getNameValue()) : QString();
}

} // namespace

// True whenever there is a task: a command without a label decoration shows the name of its type.
// getTitle() does the same with the description, while group, caption and shortcut have no
// fallback and report false.
bool UiAction::getLabel(QString& text) const
{
    if (!m_task)
        return false;
    if (!readText(Attribute::InfoLabel, text))
        text = typeNameOf(getCommand());
    return true;
}

bool UiAction::getTitle(QString& text) const
{
    if (!m_task)
        return false;
    if (!readText(Attribute::InfoDescription, text))
        text = typeNameOf(getCommand());
    return true;
}

bool UiAction::getGroup(QString& text) const
{
    return readText(Attribute::InfoGroup, text);
}

bool UiAction::getCaption(QString& text) const
{
    return readText(Attribute::UICaption, text);
}

bool UiAction::getShortcut(QString& text) const
{
    return readText(Attribute::UIShortcut, text);
}

bool UiAction::getIcon(QIcon& icon) const
{
    QString text;
    if (!readText(Attribute::UIIcon, text))
        return false;
    icon = WIconManager::Singleton()->createIcon(text.toStdString());
    return true;
}

bool UiAction::isDefault() const
{
    return readBooleanDecoration(getCommand(), Attribute::ConstraintDefault);
}

// Null, an action of another class and an action without a command count as hidden too.
bool UiAction::isHidden(QAction* action)
{
    auto* uiAction = qobject_cast<UiAction*>(action);
    auto command = uiAction ? uiAction->getCommand() : nullptr;
    return !command || readBooleanDecoration(command, Attribute::UIHidden);
}

bool UiAction::initialize()
{
    if (!m_action || !m_action->getTask())
        return false;
    QIcon icon;
    if (getIcon(icon))
        setIcon(icon);
    QString text;
    if (getLabel(text))
        setText(text);
    if (getShortcut(text))
        setShortcut(QKeySequence(text));
    // A tool button shows only the icon: the tip names the command and the keys that run it.
    ActionToolTip::apply(*this);
    // Unique connections keep a repeated initialize() from running the command twice on one
    // trigger. They are made before announceChange(), so that a change announced there can already
    // reach update().
    connect(this, &QAction::triggered, this, &UiAction::execute, Qt::UniqueConnection);
    connect(m_action.get(), &WAction::commandChanged, this, &UiAction::update, Qt::UniqueConnection);
    m_action->announceChange();
    return true;
}

bool UiAction::update()
{
    if (!m_action || !m_action->getTask())
        return false;
    setEnabled(m_action->getTask()->isActive());
    return true;
}

bool UiAction::validate()
{
    return m_action && m_action->getTask() && m_action->isActive() && m_action->validate();
}

// Changes nothing, and neither does rejectInput(): the user's decision reaches run() through the
// return value of exec() in requestInput().
bool UiAction::acceptInput()
{
    return m_result;
}

bool UiAction::rejectInput()
{
    return m_result;
}

QWidget* UiAction::dialogParent() const
{
    return qobject_cast<QWidget*>(parent());
}

// Without input of its own, the action asks for input exactly when a dialog class is found for the
// command's input dialog key.
bool UiAction::needsInput()
{
    if (m_ownInput)
        return true;
    return static_cast<bool>(WObjectFactory::Singleton()->findDialogClass(
        getCommand(), Attribute::UIInputDialog, WDialog::Class()));
}

// Runs the command that the delegating one creates, in a temporary action with the same parent.
// That action goes through its own execute(), so a delegate may delegate again. False when no
// delegate or no action for it can be made.
bool UiAction::executeDelegate(const NCommand::MCommand::Shared& command)
{
    auto delegating = std::dynamic_pointer_cast<NModel::CModelDelegateCommand>(command);
    auto delegate = delegating ? delegating->createDelegateCommand(m_task) : nullptr;
    if (!delegate)
        return false;
    auto* action = qobject_cast<UiAction*>(WObjectFactory::Singleton()->createAction(delegate, parent()));
    if (!action)
        return false;
    if (auto task = action->getTask()) {
        // The delegate's task gets this task's context before initialize(), which may need it.
        task->setContext(m_task->getContext());
        delegate->initialize(task);
    }
    const bool result = action->execute();
    // The output is copied before the action is deleted, and after a failed run as well, because
    // execute() hands m_task's output to the receivers of ran.
    if (auto task = action->getTask())
        m_task->setOutputObject(task->getOutputObject());
    delete action;
    return result;
}

// The signal ran follows each attempt, also one refused because a run is in progress or no command
// is set.
bool UiAction::execute()
{
    const bool result = run();
    emit ran(result, m_task ? m_task->getOutputObject() : nullptr);
    return result;
}

bool UiAction::run()
{
    auto command = getCommand();
    if (!command)
        return false;
    if (command->getType()->is(NModel::CModelDelegateCommand::Class()))
        return executeDelegate(command);

    // Dialogs and message boxes wait in event loops of their own, in which the action can be
    // triggered again. Such a second call ends here, before it resets the flags of the run in
    // progress.
    if (m_busy)
        return false;
    m_result = true;
    m_busy = true;
    m_confirmedByUser = false;
    m_calledOff = false;
    // Each early end after this point goes through finish(), which clears m_busy; without that,
    // the action would refuse all later runs.
    auto finish = [this](bool result) {
        if (!result)
            m_result = false;
        m_busy = false;
        return result;
    };
    if (!m_action || !m_action->getTask())
        return finish(false);
    command->initialize(m_task);
    // The command's own confirmation state counts unless there are messages, whose answer then
    // replaces it.
    bool proceed = command->getIsConfirmed();
    if (m_task->hasMessages())
        proceed = showMessages();
    if (m_calledOff)
        return finish(false);
    // A No to a question skips the input dialog but does not end the run, which goes on to
    // validate(). Only calling it off, or leaving the input dialog without accepting, ends it
    // here.
    if (proceed && needsInput() && !requestInput())
        return finish(false);
    // After a failed check, an error message makes accepted false and stops the run. A warning
    // alone leaves accepted true but m_confirmedByUser false, which stops it too, unless the user
    // said Yes earlier in this run. A question answered Yes, with no error beside it, sets all
    // three conditions and lets the command run.
    const bool valid = validate();
    if (!valid)
        m_result = false;
    bool accepted = true;
    if (m_task->hasMessages())
        accepted = showMessages();
    if (m_calledOff)
        return finish(false);
    // A failed check stops the command unless the user confirmed that it should run all the same.
    if (!valid && (!accepted || !m_confirmedByUser || !command->getIsConfirmed()))
        return finish(false);
    // A command run in spite of a failed check gets no progress window, and as m_result is already
    // false, the run reports false even though the command was executed.
    if (valid)
        showProgress();
    m_action->execute();
    if (m_task->hasMessages() && !showMessages())
        return finish(false);
    // Closing the output dialog either way does not alter the result, as the work is done by then.
    showOutput();
    m_busy = false;
    return m_result;
}

namespace {
// One switch for all actions of the process; atomic, so that it may be set from another thread.
std::atomic<bool> g_unattended{false};
} // namespace

void UiAction::setUnattended(bool unattended)
{
    g_unattended = unattended;
}

namespace {

// One message a line: a message may end with a full stop, which a separator after it would garble.
QString messageText(const std::vector<std::string>& messages)
{
    QStringList lines;
    for (const auto& message : messages)
        lines.append(QString::fromStdString(message));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Shows questions, then warnings, then errors, one box for each kind. Errors come last so that
// their false overrides a Yes given just before; warnings alone return true.
bool UiAction::showMessages()
{
    auto command = getCommand();
    const QString title = text();
    QWidget* parent = dialogParent();
    // The messages are taken before any box is shown: a box waits in an event loop of its own, in which the
    // end of a run may ask for its messages again, and these are shown once.
    const auto confirmations = m_task->getConfirmationsValue();
    const auto warnings = m_task->getWarningsValue();
    const auto errors = m_task->getErrorsValue();
    m_task->clearMessages();
    auto show = [&](QMessageBox::Icon icon, const std::vector<std::string>& list,
                    QMessageBox::StandardButtons buttons) {
        // With nobody to answer, the text goes to the log and the reply is No where a question
        // offers it, otherwise Ok.
        if (g_unattended) {
            qWarning().noquote() << title << ":" << messageText(list);
            return (buttons & QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        }
        QMessageBox box(icon, title, messageText(list), buttons, parent);
        box.setTextFormat(Qt::PlainText);
        // Escape and the window's close button then answer Cancel, which calls off the whole run.
        if (buttons & QMessageBox::Cancel)
            box.setEscapeButton(QMessageBox::Cancel);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    bool answer = true;
    if (!confirmations.empty()) {
        const bool cancellable = readBooleanDecoration(command, Attribute::UIConfirmationCancel);
        const auto button = show(QMessageBox::Warning, confirmations,
                                 cancellable ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                             : QMessageBox::Yes | QMessageBox::No);
        // No answer a program that is being stopped gives, nor one that a box closed by other means than
        // its buttons gives (the stop rejects open dialogs), may do what the question guards: No can
        // discard work as well as Yes can overwrite it.
        if (g_unattended || (cancellable && button != QMessageBox::Yes && button != QMessageBox::No))
            m_calledOff = true;
        answer = button == QMessageBox::Yes;
        if (answer)
            m_confirmedByUser = true;
        if (command)
            command->setIsConfirmed(answer);
    }
    if (!warnings.empty()) {
        show(QMessageBox::Warning, warnings, QMessageBox::Ok);
        answer = true;
    }
    if (!errors.empty()) {
        show(QMessageBox::Critical, errors, QMessageBox::Ok);
        // Withdraws a Yes from the same round, so that run() does not carry on past a failed
        // check.
        if (command)
            command->setIsConfirmed(false);
        answer = false;
    }
    return answer;
}

// Opens the file and folder prompts that parameters have asked for. Each request is cleared after
// its prompt, since createDialog() comes here for the input, progress and output dialogs in turn
// and would otherwise prompt again.
void UiAction::serveParameterRequests()
{
    auto command = getCommand();
    if (!command)
        return;
    if (auto files = command->getParameters(NProcess::MFileParameter::Class()))
        for (const auto& parameter : files->getItems()) {
            auto file = std::dynamic_pointer_cast<NProcess::MFileParameter>(parameter);
            if (file && file->getRequestFileOpenValue()) {
                UiParameterPrompt::promptFile(file);
                file->setRequestFileOpenValue(false);
            }
        }
    if (auto folders = command->getParameters(NProcess::MDirectoryParameter::Class()))
        for (const auto& parameter : folders->getItems()) {
            auto folder = std::dynamic_pointer_cast<NProcess::MDirectoryParameter>(parameter);
            if (folder && folder->getRequestDirOpenValue()) {
                UiParameterPrompt::promptDirectory(folder);
                folder->setRequestDirOpenValue(false);
            }
        }
}

QWidget* UiAction::createCommandWidget(const std::string& key)
{
    auto command = getCommand();
    if (!command)
        return nullptr;
    auto factory = WObjectFactory::Singleton();
    auto type = factory->findWidgetClass(command, key, WWidget::Class());
    // The base class is looked up by name; while it is not registered, no command widget is made.
    auto commandWidgetType = MObjectFactory::findClass("WCommandWidget");
    if (!type || !commandWidgetType || !type->is(commandWidgetType))
        return nullptr;
    QWidget* widget = factory->instantiateWidget(type, dialogParent(), command);
    auto* uiWidget = qobject_cast<UiWidget*>(widget);
    if (uiWidget && uiWidget->getWidget())
        (void)uiWidget->getWidget()->setField("SenderAction", m_action);
    return widget;
}

// Null when the command has no dialog for the key or its set-up fails. The content then still
// belongs to the caller, which deletes it.
UiDialog* UiAction::createDialog(const std::string& key, QWidget* content)
{
    serveParameterRequests();
    auto command = getCommand();
    if (!command)
        return nullptr;
    auto factory = WObjectFactory::Singleton();
    auto type = factory->findDialogClass(command, key, WDialog::Class());
    if (!type)
        return nullptr;
    auto* dialog = qobject_cast<UiDialog*>(factory->instantiateDialog(type, nullptr, nullptr));
    if (!dialog)
        return nullptr;
    if (!dialog->setupForCommand(command, m_task, content)) {
        // A dialog that could not be laid out is never shown: a progress window without its bar and
        // its "Cancel" would stay on screen with nothing to close it. The caller keeps the content.
        if (content && content->parent() == dialog)
            content->setParent(nullptr);
        // The content is detached beforehand: as a child it would be destroyed with the dialog,
        // and the caller deletes it as well.
        dialog->deleteLater();
        return nullptr;
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    return dialog;
}

void UiAction::decorateDialog(QDialog* dialog) const
{
    QString title;
    if (getTitle(title))
        dialog->setWindowTitle(title);
    QIcon icon;
    if (getIcon(icon))
        dialog->setWindowIcon(icon);
}

bool UiAction::requestInput()
{
    QWidget* content = createCommandWidget(Attribute::UIInputWidget);
    if (auto* widget = qobject_cast<UiWidget*>(content))
        widget->prepareInputWidget();
    UiDialog* dialog = createDialog(Attribute::UIInputDialog, content);
    // Here a missing dialog ends the run, whereas showProgress() and showOutput() treat their
    // dialogs as optional and return true.
    if (!dialog) {
        delete content;
        return false;
    }
    connect(dialog, &QDialog::accepted, this, &UiAction::acceptInput);
    connect(dialog, &QDialog::rejected, this, &UiAction::rejectInput);
    decorateDialog(dialog);
    const bool accepted = dialog->exec() != 0;
    dialog->deleteLater();
    return accepted;
}

bool UiAction::showProgress()
{
    QWidget* content = createCommandWidget(Attribute::UIProgressWidget);
    if (auto* widget = qobject_cast<UiWidget*>(content))
        widget->prepareInputWidget();
    UiDialog* dialog = createDialog(Attribute::UIProgressDialog, content);
    if (!dialog) {
        delete content;
        return true;
    }
    decorateDialog(dialog);
    // Set before show(), because changing the window flags hides a widget that is already visible.
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    // The dialog stays while the work the command started goes on, and goes once it is closed.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    connect(dialog, &QDialog::finished, this, &UiAction::showRunMessages);
    // Returns at once, unlike exec(), so that run() can go on to execute the command with the
    // window open.
    dialog->show();
    return true;
}

// Shows what the work reported after run() had returned. While m_busy is set, run() shows the
// messages itself.
void UiAction::showRunMessages()
{
    if (!m_busy && m_task && m_task->hasMessages())
        (void)showMessages();
}

bool UiAction::showOutput()
{
    QWidget* content = createCommandWidget(Attribute::UIOutputWidget);
    UiDialog* dialog = createDialog(Attribute::UIOutputDialog, content);
    if (!dialog) {
        delete content;
        return true;
    }
    decorateDialog(dialog);
    const bool accepted = dialog->exec() != 0;
    dialog->deleteLater();
    return accepted;
}

} // namespace CoreUi
