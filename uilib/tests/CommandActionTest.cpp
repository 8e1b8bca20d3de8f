/*
 * Checks the path from a command to the menu entry or tool button that runs it. The object factory
 * builds a UiAction from the command's decorations; execute() then asks for requested files, opens
 * the input dialog, validates, puts the command's question and runs it, and returns whether that
 * went through. Small probe commands supply the errors, questions and counters. Dialogs block
 * inside execute(), so each test registers its answer before the run. The rest covers change
 * announcements on the shared timer, checkable actions, tool tips and the layout of tool bars and
 * menus.
 */
#include "UiTestSupport.h"

#include "Command/CGenericCommands.h"
#include "Command/MCommand.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiCheckableAction.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WAction.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MFileParameter.h"
#include "Process/MTask.h"
#include "ProcessUi/UiCommandDialog.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace CoreUi;
using namespace NReflection;

namespace UiActionTestTypes {

// A command whose checks and questions the case chooses; it counts its runs and remembers the answer.
class ProbeCommand : public NCommand::MCommand
{
    ZAVREK_CLASS(ProbeCommand, NCommand::MCommand, ZAVREK_NO_FIELDS)

public:
    // Set by a test before the run; an empty string means no failed check and no question.
    std::string error, confirmation;
    int runs = 0;
    // Written by a run only, so it says nothing while runs is 0.
    bool ranConfirmed = false;

protected:
    // The question goes into the task here, ahead of the execution, so the action can put it to
    // the user before doExecute() is reached.
    bool doInitialize(const TaskShared& task) override
    {
        if (task && !confirmation.empty())
            task->addConfirmation(confirmation);
        return true;
    }
    // Returning false stops the run before doExecute(); the text added to the task is what the
    // message box shows.
    bool doValidate(const TaskShared& task) override
    {
        if (error.empty())
            return true;
        task->addError(error);
        return false;
    }
    // Also runs after a No. The command learns the answer through getIsConfirmed(), which is true
    // as well when there was no question.
    bool doExecute(const TaskShared&) override
    {
        ++runs;
        ranConfirmed = getIsConfirmed();
        return true;
    }
};

// These decorations belong to the type and serve every instance. A test that needs another label,
// or an icon, sets the decoration on its own command, and that one wins.
ZAVREK_DEFINE_CLASS(ProbeCommand, "MCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WAction")));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Probe")));)

// An on/off command: each run switches it.
class ProbeSwitch : public NCommand::CCheckableCommand
{
    ZAVREK_CLASS(ProbeSwitch, NCommand::CCheckableCommand, ZAVREK_NO_FIELDS)

protected:
    bool doExecute(const TaskShared&) override
    {
        toggleState();
        return true;
    }
};

// The action type WCheckableAction is what makes the factory build a UiCheckableAction for this
// command instead of a plain one.
ZAVREK_DEFINE_CLASS(ProbeSwitch, "CCheckableCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction,
                                        MString::Create(std::string("WCheckableAction")));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Lock")));)

#define ProbeImport_FIELDS(F, C) F(C, OBJECT, Picture, NProcess::MFileParameter)

// A command whose file parameter asks for its path before the command's dialogs open.
class ProbeImport : public NCommand::MCommand
{
    ZAVREK_CLASS(ProbeImport, NCommand::MCommand, ProbeImport_FIELDS)

public:
    // The flag on the parameter is the request: the action serves it with a file prompt and clears
    // it, so a second run does not ask again.
    bool initialize() override
    {
        MCommand::initialize();
        auto picture = NProcess::MFileParameter::Create();
        picture->setRequestFileOpenValue(true);
        setPicture(picture);
        return true;
    }

protected:
    bool doExecute(const TaskShared&) override { return true; }
};

// The input dialog is set on the type, so a run has both a file prompt and a dialog, and their
// order can be observed.
ZAVREK_DEFINE_CLASS(ProbeImport, "MCommand", ProbeImport_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WAction")));
                    type->setDecoration(Attribute::UIInputDialog,
                                        MString::Create(std::string("WCommandDialog")));)

} // namespace UiActionTestTypes

using UiActionTestTypes::ProbeCommand;
using UiActionTestTypes::ProbeImport;
using UiActionTestTypes::ProbeSwitch;

namespace {

// What the boxes of one run showed: the texts strung together and the number of boxes.
struct Answered
{
    QString text;
    int boxes = 0;
};

// Answers every message box the run shows with the given button, recording the texts.
void answerBoxes(Answered& answered, QMessageBox::StandardButton button, int count)
{
    // One handler for each expected box, registered before the run. With a count of 0 nothing is
    // registered.
    for (int i = 0; i < count; ++i)
        ZavrekTest::answerModal([&answered, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            ++answered.boxes;
            answered.text += box->text();
            box->button(button)->click();
        });
}

class CommandAction : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }

    // The actions are created with m_owner as their owner, so the tests delete none of them. The
    // check is an EXPECT because an ASSERT cannot return from a function with a result; callers
    // therefore assert the pointer again before they use it.
    UiAction* makeAction(const std::shared_ptr<NCommand::MCommand>& command)
    {
        auto* action = qobject_cast<UiAction*>(WObjectFactory::Singleton()->createAction(command, &m_owner));
        EXPECT_TRUE(action);
        return action;
    }

    QObject m_owner;
};

} // namespace

// The label comes from the type's decoration, and the action keeps the command it was made for.
// The factory answers with null, not with a fallback, when the action type names another kind of
// class or when there is no command.
TEST_F(CommandAction, IsBuiltFromTheCommandsActionTypeAndLabel)
{
    auto command = ProbeCommand::Create();
    UiAction* action = makeAction(command);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->text(), "Probe");
    EXPECT_EQ(action->getCommand(), command);
    EXPECT_TRUE(action->isEnabled());

    // A command whose action type names a class that is no command action gets none.
    auto plain = NCommand::MCommand::Create();
    ASSERT_TRUE(plain->setDecoration(Attribute::UIAction, MString::Create(std::string("WWidget"))));
    EXPECT_FALSE(WObjectFactory::Singleton()->createAction(plain, &m_owner));
    EXPECT_FALSE(WObjectFactory::Singleton()->createAction(nullptr, &m_owner));
}

// A failed check shows one box and the command never runs. A No is different: the command runs
// once, unconfirmed, and the result is still true, since declining is an answer and not a failure.
TEST_F(CommandAction, RunsChecksAndAsksAsTheCommandRequires)
{
    struct Case
    {
        const char* name;
        std::string error, confirmation;
        QMessageBox::StandardButton answer;
        int boxes, runs;
        bool confirmed, result;
    };
    const Case cases[] = {
        {"plain", "", "", QMessageBox::Ok, 0, 1, true, true},
        {"failed check", "Nothing to do", "", QMessageBox::Ok, 1, 0, false, false},
        {"confirmed", "", "Overwrite the file?", QMessageBox::Yes, 1, 1, true, true},
        {"declined", "", "Overwrite the file?", QMessageBox::No, 1, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = ProbeCommand::Create();
        command->error = c.error;
        command->confirmation = c.confirmation;
        UiAction* action = makeAction(command);
        ASSERT_TRUE(action);
        Answered answered;
        answerBoxes(answered, c.answer, c.boxes);
        const bool result = action->execute();
        EXPECT_EQ(answered.boxes, c.boxes);
        EXPECT_EQ(command->runs, c.runs);
        // Without a run ranConfirmed still has its initial value and proves nothing.
        if (c.runs) {
            EXPECT_EQ(command->ranConfirmed, c.confirmed);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(action->isBusy());
        if (!c.error.empty()) {
            EXPECT_TRUE(answered.text.contains(QString::fromStdString(c.error)));
        }
        if (!c.confirmation.empty()) {
            EXPECT_TRUE(answered.text.contains(QString::fromStdString(c.confirmation)));
        }
    }
}

TEST_F(CommandAction, ShowsMessageTextsAsPlainText)
{
    auto command = ProbeCommand::Create();
    command->error = "<b>bold</b> & <i>tags</i>";
    UiAction* action = makeAction(command);
    ASSERT_TRUE(action);
    // Starts as the wrong answer, so the test also fails if the handler never ran.
    Qt::TextFormat format = Qt::RichText;
    ZavrekTest::answerModal([&format](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(action->execute());
    EXPECT_EQ(format, Qt::PlainText);
}

// The messages of a run show in one box, one a line; asked for them again while that box is open (the end
// of a run in the background asks as its progress window closes, and may close more than once), the
// action shows them no second time.
TEST_F(CommandAction, ShowsMessagesOnceOneALine)
{
    auto command = ProbeCommand::Create();
    UiAction* action = makeAction(command);
    ASSERT_TRUE(action);
    // The errors are put into the action's own task by hand; no run is needed to show them.
    const auto task = action->getTask();
    ASSERT_TRUE(task);
    task->addError("3 of 3 frames could not be written.");
    task->addError("Frame 1 could not be written: no room.");
    QStringList texts;
    // Both start opposite to what is expected, so a handler that never ran cannot pass for a good
    // result.
    bool again = false;
    bool secondBox = true;
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_TRUE(box);
        texts.append(box->text());
        {
            // Asked again from inside the box's own event loop: nothing is left to show.
            ZavrekTest::StrayModalGuard guard;
            again = action->showMessages();
            secondBox = guard.seen();
        }
        box->button(QMessageBox::Ok)->click();
    });
    // False, because errors were shown. The nested call in the handler returns true, because the
    // messages had already left the task while the first box was still open.
    EXPECT_FALSE(action->showMessages());
    EXPECT_EQ(texts,
              QStringList{"3 of 3 frames could not be written.\nFrame 1 could not be written: no room."});
    EXPECT_FALSE(secondBox);
    EXPECT_TRUE(again) << "no error was left to show";
    EXPECT_FALSE(task->hasMessages());
}

// A question the command lets the user call off offers Cancel beside Yes and No. Cancel, Escape and the
// box's own close button end the run before the command does anything; a question without Cancel reads
// Escape as No, and the command runs unconfirmed.
TEST_F(CommandAction, AQuestionThatMayBeCalledOffRunsTheCommandOnlyOnYesOrNo)
{
    // Builds an answer that clicks the given button, so the table can mix clicks with key presses
    // and closing.
    const auto click = [](QMessageBox::StandardButton button) {
        return [button](QMessageBox& box) { box.button(button)->click(); };
    };
    struct Case
    {
        const char* name;
        bool cancellable;
        std::function<void(QMessageBox&)> answer;
        int runs;
        bool confirmed, result;
    };
    const Case cases[] = {
        {"Yes", true, click(QMessageBox::Yes), 1, true, true},
        {"No", true, click(QMessageBox::No), 1, false, true},
        {"Cancel", true, click(QMessageBox::Cancel), 0, false, false},
        {"Escape", true, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, 0, false, false},
        {"close button", true, [](QMessageBox& box) { box.close(); }, 0, false, false},
        {"Escape without Cancel", false, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, 1,
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = ProbeCommand::Create();
        command->confirmation = "Save the changes?";
        // The decoration is set before the action is made and run; without it the box offers Yes
        // and No alone.
        if (c.cancellable) {
            ASSERT_TRUE(command->setDecoration(Attribute::UIConfirmationCancel, MBoolean::Create(true)));
        }
        UiAction* action = makeAction(command);
        ASSERT_TRUE(action);
        QSignalSpy ran(action, &UiAction::ran);
        // Recorded before answering, as the box is gone once execute() returns.
        QMessageBox::StandardButtons offered;
        ZavrekTest::answerModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            offered = box->standardButtons();
            c.answer(*box);
        });
        const bool result = action->execute();
        EXPECT_EQ(offered, c.cancellable ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                                         : QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(command->runs, c.runs);
        if (c.runs) {
            EXPECT_EQ(command->ranConfirmed, c.confirmed);
        }
        EXPECT_EQ(result, c.result);
        // Called off means that the user gave no answer, which is not the same as a No: in the No
        // row the command runs and this is false.
        EXPECT_EQ(action->wasCalledOff(), c.runs == 0);
        EXPECT_FALSE(action->isBusy());
        // The end of a run is reported exactly once, also when the command was never reached, and
        // carries the same result as execute().
        ASSERT_EQ(ran.count(), 1);
        EXPECT_EQ(ran.first().first().toBool(), c.result);
    }
}

// While the program is being stopped no question waits for an answer, and none lets its command run: a No
// can discard as a Yes can overwrite.
TEST_F(CommandAction, WhileUnattendedEveryQuestionCallsItsRunOffWithoutABox)
{
    // The flag is static and would outlast this test. The destructor resets it on every way out,
    // including the early return of a failed ASSERT.
    struct Unattended
    {
        Unattended() { UiAction::setUnattended(true); }
        ~Unattended() { UiAction::setUnattended(false); }
    } unattended;
    // Both kinds of question are called off. In particular, the one without Cancel is not read as
    // a No, which would run the command unconfirmed.
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable ? "with Cancel" : "Yes and No");
        auto command = ProbeCommand::Create();
        command->confirmation = "Recover the project?";
        if (cancellable) {
            ASSERT_TRUE(command->setDecoration(Attribute::UIConfirmationCancel, MBoolean::Create(true)));
        }
        UiAction* action = makeAction(command);
        ASSERT_TRUE(action);
        // No answer is registered here: a box that opened would keep execute() from returning.
        EXPECT_FALSE(action->execute());
        EXPECT_EQ(command->runs, 0);
        EXPECT_TRUE(action->wasCalledOff());
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
    // A command without a question still runs.
    auto plain = ProbeCommand::Create();
    UiAction* action = makeAction(plain);
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->execute());
    EXPECT_EQ(plain->runs, 1);
}

// The announcer limits its signals: a change goes out at once if the last announcement is long
// enough ago, otherwise it stays pending until the next tick. However many changes are pending,
// the tick sends one signal for them.
TEST_F(CommandAction, AnnouncesABurstOfChangesAtOnceAndThenOnceATick)
{
    auto command = ProbeCommand::Create();
    UiAction* action = makeAction(command);
    ASSERT_TRUE(action);
    auto descriptor = action->getAction();
    ASSERT_TRUE(descriptor);
    QSignalSpy changed(descriptor.get(), &WAction::commandChanged);

    // A new action's clock has just started: its changes wait for the next tick, which announces them once.
    descriptor->announceChange();
    descriptor->announceChange();
    EXPECT_TRUE(descriptor->isChangePending());
    EXPECT_EQ(changed.count(), 0);
    // Fires the timer's signal by name, so the test need not wait for the real tick.
    QMetaObject::invokeMethod(WAction::heartbeatTimer(), "timeout");
    EXPECT_FALSE(descriptor->isChangePending());
    EXPECT_EQ(changed.count(), 1);
    // Nothing is pending any more, so this tick announces nothing.
    QMetaObject::invokeMethod(WAction::heartbeatTimer(), "timeout");
    EXPECT_EQ(changed.count(), 1);

    // A second later the first change goes out at once and the next one waits again.
    QTest::qWait(WAction::HeartbeatInterval + 50);
    // Read after the wait, during which the real timer may have ticked; only what follows is
    // compared with it.
    const int before = changed.count();
    descriptor->announceChange();
    EXPECT_EQ(changed.count(), before + 1);
    descriptor->announceChange();
    EXPECT_TRUE(descriptor->isChangePending());
    EXPECT_EQ(changed.count(), before + 1);
}

// Every call gets the same running timer. As a child of the application object it is deleted along
// with it and belongs to no single action.
TEST_F(CommandAction, SharesOneHeartbeatTimerOwnedByTheApplication)
{
    QTimer* timer = WAction::heartbeatTimer();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer, WAction::heartbeatTimer());
    EXPECT_EQ(timer->parent(), qApp);
    EXPECT_EQ(timer->interval(), WAction::HeartbeatInterval);
    EXPECT_TRUE(timer->isActive());
}

namespace {

// A failed ASSERT in here marks the test as failed but leaves only this helper; the test itself
// goes on.
void decorate(const MObject::Shared& object, const char* key, const std::string& text)
{
    ASSERT_TRUE(object->setDecoration(key, MString::Create(text))) << key;
}

// The icon's picture at 16 by 16 for the on or off state. It is converted to the same format as in
// resourcePicture(), because QImage compares images of different formats as unequal.
QImage pictureOf(const QIcon& icon, QIcon::State state)
{
    return icon.pixmap(16, 16, QIcon::Normal, state)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage resourcePicture(const char* path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// The dialog comes before the execution, and rejecting it ends the run with false. The last two
// rows differ in a way that is easy to break: a known dialog class that cannot be made stops the
// run, while an unknown name is treated as no dialog at all and the command runs.
TEST_F(CommandAction, RunsTheCommandOnlyWhenItsInputDialogIsAccepted)
{
    struct Case
    {
        const char* name;
        const char* dialogClass;
        bool shown, accept;
        int runs;
        bool result;
    };
    const Case cases[] = {
        {"accepted", "WCommandDialog", true, true, 1, true},
        {"cancelled", "WCommandDialog", true, false, 0, false},
        // The factory makes no dialog of the base class itself: the command cannot get its input.
        {"dialog that cannot be made", "WDialog", false, false, 0, false},
        // A name that names no dialog class leaves the command without an input step.
        {"no such dialog", "NoSuchDialogClass", false, false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = ProbeCommand::Create();
        decorate(command, Attribute::UIInputDialog, c.dialogClass);
        decorate(command, Attribute::InfoDescription, "Probe the pictures");
        UiAction* action = makeAction(command);
        ASSERT_TRUE(action);
        // Each flag starts opposite to the value expected from a shown dialog, so the handler has
        // to have set it.
        bool shown = false, busyMeanwhile = false, secondRun = true;
        QString title;
        Qt::WindowModality modality = Qt::NonModal;
        MObject::Shared boundCommand;
        NProcess::MTask::Shared boundTask;
        // Created only for the rows that expect no dialog; it lives until the end of the case and
        // tells whether one appeared after all.
        std::unique_ptr<ZavrekTest::StrayModalGuard> guard;
        if (c.shown) {
            ZavrekTest::answerModal([&, accept = c.accept](QWidget* modal) {
                auto* dialog = qobject_cast<ProcessUi::UiCommandDialog*>(modal);
                ASSERT_TRUE(dialog);
                shown = true;
                title = dialog->windowTitle();
                modality = dialog->windowModality();
                // The dialog has to work on the very command and task of the action, not on
                // copies, or the input would never reach the run.
                if (auto descriptor = dialog->getCommandDialog()) {
                    boundCommand = descriptor->getDataObject();
                    boundTask = descriptor->getTask();
                }
                // Triggering the action again while its dialog is open does nothing.
                busyMeanwhile = action->isBusy();
                // This call comes from inside the first execute(), which is still waiting for the
                // dialog. The busy action refuses it with false, so the accepted row ends with one
                // run and not two.
                secondRun = action->execute();
                accept ? dialog->accept() : dialog->reject();
            });
        } else {
            guard = std::make_unique<ZavrekTest::StrayModalGuard>();
        }
        EXPECT_EQ(action->execute(), c.result);
        EXPECT_EQ(command->runs, c.runs);
        // The busy state has to be lifted on every way out, after a rejected dialog too, or the
        // action could never be run again.
        EXPECT_FALSE(action->isBusy());
        EXPECT_EQ(shown, c.shown);
        if (guard) {
            EXPECT_FALSE(guard->seen());
        }
        if (c.shown) {
            EXPECT_EQ(title, "Probe the pictures");
            EXPECT_EQ(modality, Qt::ApplicationModal);
            EXPECT_EQ(boundCommand, command);
            EXPECT_EQ(boundTask, action->getTask());
            EXPECT_TRUE(busyMeanwhile);
            EXPECT_FALSE(secondRun);
        }
    }
}

// Both icons have to be set for either to be used. The first row also gives one path without the
// leading colon and the other with it; both have to lead to the resource picture.
TEST_F(CommandAction, CheckableActionFollowsTheCommandsState)
{
    struct Case
    {
        const char* name;
        const char* on;
        const char* off;
        const char* onPicture;
        const char* offPicture;
    };
    const Case cases[] = {
        {"own icons", "/icons/icons/lock.png", ":/icons/icons/lock-unlock.png", ":/icons/icons/lock.png",
         ":/icons/icons/lock-unlock.png"},
        // With only one of the two the check-box pictures stand for both states.
        {"one icon", "/icons/icons/lock.png", nullptr, UiCheckableAction::CheckedIcon,
         UiCheckableAction::UncheckedIcon},
        {"no icons", nullptr, nullptr, UiCheckableAction::CheckedIcon, UiCheckableAction::UncheckedIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = ProbeSwitch::Create();
        // A null entry leaves the decoration unset, which is not the same as setting an empty
        // path.
        if (c.on)
            decorate(command, Attribute::UIIcon, c.on);
        if (c.off)
            decorate(command, Attribute::UIIconOff, c.off);
        auto* action = qobject_cast<UiCheckableAction*>(makeAction(command));
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isCheckable());
        EXPECT_FALSE(action->isChecked());
        // The picture is compared for the state the entry is in: the off picture before the run,
        // the on picture after it, and the off picture again once the state was reset.
        EXPECT_EQ(pictureOf(action->icon(), QIcon::Off), resourcePicture(c.offPicture));

        // A run switches the command; the entry shows the command's state afterwards.
        EXPECT_TRUE(action->execute());
        EXPECT_TRUE(command->getState());
        EXPECT_TRUE(action->isChecked());
        EXPECT_EQ(pictureOf(action->icon(), QIcon::On), resourcePicture(c.onPicture));

        // A change made elsewhere reaches the entry with the next announcement of the action.
        command->setState(false);
        // Waits out the interval and then ticks by hand, so the change has been announced by now
        // whether it went out at once or was left pending.
        QTest::qWait(WAction::HeartbeatInterval + 50);
        QMetaObject::invokeMethod(WAction::heartbeatTimer(), "timeout");
        EXPECT_FALSE(action->isChecked());
        EXPECT_EQ(pictureOf(action->icon(), QIcon::Off), resourcePicture(c.offPicture));
    }
}

// A tool button shows only the icon: hovering it names the command and the keys that run it.
TEST_F(CommandAction, ShowsItsTextAndShortcutAsItsToolTip)
{
    struct Case
    {
        const char* label;
        const char* shortcut;
        const char* tip;
    };
    const Case cases[] = {
        {"Save project", "Ctrl+S", "Save project (Ctrl+S)"},
        {"Redo", "Ctrl+Shift+Z", "Redo (Ctrl+Shift+Z)"},
        {"Delete", nullptr, "Delete"},
        // The mnemonic and the ellipsis of a menu entry are no part of the name.
        {"&Open project...", "Ctrl+O", "Open project (Ctrl+O)"},
        {"Salt && Pepper", nullptr, "Salt & Pepper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto command = ProbeCommand::Create();
        decorate(command, Attribute::InfoLabel, c.label);
        if (c.shortcut)
            decorate(command, Attribute::UIShortcut, c.shortcut);
        UiAction* action = makeAction(command);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->toolTip(), c.tip);
        QToolBar toolBar;
        UiWidget::addActionsToToolBar(&toolBar, {action});
        // Checked on the button as well, since that is what the user hovers over; putting the
        // action on a tool bar must not replace the tip.
        auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(action));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->toolTip(), c.tip);
    }
}

// Four commands cover the cases: Export has a caption, Print has an icon only, the third is hidden
// and the lock has no group. The group "File.Export" is a path split at the dot, so a menu gets a
// File submenu with an Export submenu in it, while the tool bar stays flat in the given order.
TEST_F(CommandAction, ToolBarsAndMenusLayActionsOutByGroupAndCaption)
{
    auto exportCommand = ProbeCommand::Create();
    decorate(exportCommand, Attribute::InfoLabel, "Export");
    decorate(exportCommand, Attribute::InfoGroup, "File.Export");
    decorate(exportCommand, Attribute::UICaption, "Export now");
    decorate(exportCommand, Attribute::UIIcon, "/icons/icons/disk-black.png");
    auto printCommand = ProbeCommand::Create();
    decorate(printCommand, Attribute::InfoLabel, "Print");
    decorate(printCommand, Attribute::InfoGroup, "File.Export");
    decorate(printCommand, Attribute::UIIcon, "/icons/icons/printer.png");
    auto hiddenCommand = ProbeCommand::Create();
    decorate(hiddenCommand, Attribute::InfoLabel, "Secret");
    ASSERT_TRUE(hiddenCommand->setDecoration(Attribute::UIHidden, MBoolean::Create(true)));
    auto lockCommand = ProbeSwitch::Create();
    const QList<QAction*> actions = {makeAction(exportCommand), makeAction(printCommand),
                                     makeAction(hiddenCommand), makeAction(lockCommand)};
    for (QAction* action : actions)
        ASSERT_TRUE(action);

    QToolBar toolBar;
    UiWidget::addActionsToToolBar(&toolBar, actions);

    EXPECT_EQ(toolBar.actions(), (QList<QAction*>{actions[0], actions[1], actions[3]}))
        << "hidden ones are left out";
    auto* exportButton = qobject_cast<QToolButton*>(toolBar.widgetForAction(actions[0]));
    ASSERT_TRUE(exportButton);
    EXPECT_EQ(exportButton->text(), "Export now");
    // A caption turns the text on beside the icon; Print has none and stays an icon alone.
    EXPECT_EQ(exportButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    auto* printButton = qobject_cast<QToolButton*>(toolBar.widgetForAction(actions[1]));
    ASSERT_TRUE(printButton);
    EXPECT_EQ(printButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The caption stays when the action changes later, as the heartbeat changes it.
    actions[0]->setEnabled(false);
    // Every change of an action makes Qt's tool button take its text from the action again, which
    // would bring "Export" back in place of the caption.
    actions[0]->setEnabled(true);
    EXPECT_EQ(exportButton->text(), "Export now");
    toolBar.resize(toolBar.sizeHint());
    EXPECT_FALSE(ZavrekTest::renderToPng(&toolBar, "tool-bar").isEmpty());

    // Menus nest the actions by their group path, reusing a submenu for a second action of one path.
    QMenu menu;
    UiWidget::addActionsToMenu(&menu, actions);
    // Submenus are found by their object name among direct children only, so a second File menu or
    // an Export menu at the wrong level would show up in the counts.
    const QList<QMenu*> files = menu.findChildren<QMenu*>("File", Qt::FindDirectChildrenOnly);
    ASSERT_EQ(files.size(), 1);
    const QList<QMenu*> exports = files[0]->findChildren<QMenu*>("Export", Qt::FindDirectChildrenOnly);
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(exports[0]->actions(), (QList<QAction*>{actions[0], actions[1]}));
    // File and the lock. The hidden action is missing here too, and the one without a group sits
    // directly in the menu.
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->menu(), files[0]);
    EXPECT_EQ(menu.actions()[1], actions[3]);
    EXPECT_FALSE(ZavrekTest::renderToPng(&menu, "menu").isEmpty());
    EXPECT_FALSE(ZavrekTest::renderToPng(exports[0], "submenu").isEmpty());
}

// The order matters because the input dialog is meant to open with the file already chosen. Each
// handler appends its name to a list, which then shows both the order and how often each dialog
// appeared.
TEST_F(CommandAction, AsksForARequestedFileOnceAndBeforeTheInputDialog)
{
    const QString path = QString::fromStdString(ZavrekTest::userFolder()) + "/scan.png";
    {
        // Creates the file, empty, so that the prompt has an existing file to accept; closing the
        // scope closes it before the run.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto command = ProbeImport::Create();
    UiAction* action = makeAction(command);
    ASSERT_TRUE(action);
    std::vector<std::string> shown;
    QString caption;
    bool requestedDuringInput = true;
    // Shared by both runs. It reads the request flag while the input dialog is open, which is the
    // moment the flag has to be cleared already.
    auto answerInput = [&](QWidget* modal) {
        auto* dialog = qobject_cast<ProcessUi::UiCommandDialog*>(modal);
        ASSERT_TRUE(dialog);
        shown.push_back("input");
        requestedDuringInput = command->getPicture()->getRequestFileOpenValue();
        dialog->accept();
    };
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* prompt = qobject_cast<QFileDialog*>(modal);
        ASSERT_TRUE(prompt);
        shown.push_back("prompt");
        caption = prompt->windowTitle();
        // The object name that Qt gives the name field of its own file dialog.
        auto* name = prompt->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        name->setText(path);
        // Registered before the prompt is accepted: the input dialog opens within the same
        // execute() as soon as the prompt closes, and an answer set after that would come too
        // late.
        ZavrekTest::answerModal(answerInput);
        // Called by name because accept() is protected in QFileDialog.
        QMetaObject::invokeMethod(prompt, "accept");
    });
    EXPECT_TRUE(action->execute());
    EXPECT_EQ(shown, (std::vector<std::string>{"prompt", "input"}));
    EXPECT_EQ(caption, "Choose a file");
    // The parameter holds the path with the platform's separators, so the expected path is
    // converted as well.
    EXPECT_EQ(command->getPicture()->getValue(), QDir::toNativeSeparators(path).toStdString());
    EXPECT_FALSE(requestedDuringInput) << "the request is served before the dialog opens";

    // Served once: the next run opens the input dialog straight away.
    shown.clear();
    // Only the input dialog is answered this time; a second file prompt would reach this handler
    // and fail its cast.
    ZavrekTest::answerModal(answerInput);
    EXPECT_TRUE(action->execute());
    EXPECT_EQ(shown, (std::vector<std::string>{"input"}));
}
