#include "UiTestSupport.h"

#include "Command/MCommand.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiProgressBar.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WProgressBar.h"
#include "Process/MProgressIndicator.h"
#include "Process/MTask.h"
#include "ProcessUi/UiCommandProgressDialog.h"
#include "ProcessUi/WCommandProgressDialog.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace NReflection;

namespace ProgressProbes {

// A command whose progress is shown in the command progress dialog; its run looks at what is on screen.
class ProgressProbeCommand : public NCommand::MCommand
{
    ZAVREK_CLASS(ProgressProbeCommand, NCommand::MCommand, ZAVREK_NO_FIELDS)

public:
    std::function<void()> duringRun;

protected:
    bool doExecute(const TaskShared&) override
    {
        if (duringRun)
            duringRun();
        return true;
    }
};

ZAVREK_DEFINE_CLASS(ProgressProbeCommand, "MCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WAction")));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Develop")));
                    type->setDecoration(Attribute::InfoProgress, MString::Create(std::string("Developing")));
                    type->setDecoration(Attribute::UIProgressDialog,
                                        MString::Create(std::string("WCommandProgressDialog")));)

} // namespace ProgressProbes

namespace {

using CoreUi::UiProgressBar;
using ProcessUi::UiCommandProgressDialog;

// The estimate is the time spent so far times what is left over what is done, in 64 bits: counts of
// pixels or frames overflow 32.
TEST(ProgressEstimate, ScalesTheElapsedTimeByWhatIsLeftOverWhatIsDone)
{
    const struct
    {
        int64_t elapsed, value, maximum, expected;
    } cases[] = {
        {10, 0, 100, 1000},
        {10, 49, 100, 10},
        {10, 99, 100, 0},
        {10, 100, 100, 0},
        {10, 150, 100, 0},
        {0, 5, 100, 0},
        {10, -1, 100, 1000},
        {10, -7, 100, 1000},
        {3600, 1, 4000000000, 3600 * (4000000000 - 1) / 2},
        {86400, 0, INT32_MAX, int64_t(86400) * INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiProgressBar::estimateSecondsLeft(c.elapsed, c.value, c.maximum), c.expected)
            << c.elapsed << " s at " << c.value << " of " << c.maximum;
}

TEST(ProgressEstimate, TimeLeftReadsAsHoursMinutesAndSecondsOfADay)
{
    const struct
    {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {3725, "01:02:05"}, {0, "00:00:00"}, {59, "00:00:59"}, {86399, "23:59:59"}, {86405, "00:00:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiCommandProgressDialog::formatTimeLeft(c.seconds), c.text) << c.seconds;
}

// The bar follows one run after another: an end hides it, the next start shows it again with its new
// range, and an abort keeps it on screen at the value reached. Within the first second of a run there is
// no estimate.
TEST(ProgressBar, ShowsEachRunAndHidesAtItsEnd)
{
    ZavrekTest::defineUiTypes();
    auto monitor = CoreUi::WProgressBar::Create();
    UiProgressBar* bar = monitor->createUiProgressBar(true);
    ASSERT_TRUE(bar);
    auto indicator = NProcess::MProgressIndicator::Create();
    indicator->addProgressMonitor(monitor);
    const auto settle = [] { QCoreApplication::processEvents(); };

    ASSERT_TRUE(indicator->initializeProgress(0, 50, 0));
    settle();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 50);
    (void)indicator->incrementValue(5);
    settle();
    EXPECT_EQ(bar->value(), 5);
    EXPECT_EQ(bar->getSecondsLeft(), 0) << "no estimate within the first second";

    (void)indicator->setCompleted();
    settle();
    EXPECT_FALSE(bar->isVisible());

    ASSERT_TRUE(indicator->initializeProgress(0, 80, 0));
    settle();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 80);
    (void)indicator->incrementValue(30);
    (void)indicator->setAborted();
    settle();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 30);
    delete bar;
}

class CommandProgress : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }

    static UiCommandProgressDialog* shownDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<UiCommandProgressDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    QObject m_owner;
};

// A task that reports progress gets the dialog while it runs, with the command's progress text.
TEST_F(CommandProgress, ATaskWithProgressShowsTheDialogWhileItRuns)
{
    auto command = ProgressProbes::ProgressProbeCommand::Create();
    auto* action =
        qobject_cast<CoreUi::UiAction*>(CoreUi::WObjectFactory::Singleton()->createAction(command, &m_owner));
    ASSERT_TRUE(action);
    action->getTask()->setProgressIndicator(NProcess::MProgressIndicator::Create());
    bool shown = false;
    QString message;
    command->duringRun = [&] {
        if (UiCommandProgressDialog* dialog = shownDialog()) {
            shown = true;
            message = dialog->messageLabel() ? dialog->messageLabel()->text() : QString();
            ZavrekTest::renderToPng(dialog, "command-progress");
        }
    };
    EXPECT_TRUE(action->execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(message, "Developing");
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<UiCommandProgressDialog*>(widget))
            dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Without a progress indicator the dialog cannot be laid out: a window without its bar and its button
// would stay on screen with nothing to close it, so none is shown and the command runs all the same.
TEST_F(CommandProgress, ADialogWhoseSetUpFailedIsNeverShown)
{
    auto command = ProgressProbes::ProgressProbeCommand::Create();
    auto* action =
        qobject_cast<CoreUi::UiAction*>(CoreUi::WObjectFactory::Singleton()->createAction(command, &m_owner));
    ASSERT_TRUE(action);
    action->getTask()->setProgressIndicator(nullptr);
    bool shown = true;
    bool ran = false;
    command->duringRun = [&] {
        ran = true;
        shown = shownDialog() != nullptr;
    };
    EXPECT_TRUE(action->execute());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(shown);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<UiCommandProgressDialog*>(widget)) << "the dialog is gone";
}

// The dialog on its own, as the action lays it out for a task: what it shows before the run reports,
// while it reports and when it ends.
TEST_F(CommandProgress, TheDialogFollowsTheIndicatorUntilTheRunEnds)
{
    auto command = ProgressProbes::ProgressProbeCommand::Create();
    auto* action =
        qobject_cast<CoreUi::UiAction*>(CoreUi::WObjectFactory::Singleton()->createAction(command, &m_owner));
    ASSERT_TRUE(action);
    auto indicator = NProcess::MProgressIndicator::Create();
    action->getTask()->setProgressIndicator(indicator);
    QPointer<UiCommandProgressDialog> dialog =
        qobject_cast<UiCommandProgressDialog*>(CoreUi::WObjectFactory::Singleton()->instantiateDialog(
            ProcessUi::WCommandProgressDialog::Class(), nullptr, nullptr));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->getCommandDialog());
    dialog->getCommandDialog()->setTask(action->getTask());
    dialog->getDialog()->setDataObject(command);
    ASSERT_TRUE(dialog->setupDialog(command));
    dialog->show();

    // Before the first news: the command's own text, a busy bar and no estimate.
    ASSERT_TRUE(dialog->messageLabel() && dialog->captionLabel() && dialog->timeLabel());
    ASSERT_TRUE(dialog->progressBar());
    EXPECT_EQ(dialog->messageLabel()->text(), "Developing");
    EXPECT_EQ(dialog->progressBar()->minimum(), 0);
    EXPECT_EQ(dialog->progressBar()->maximum(), 0);
    EXPECT_EQ(dialog->captionLabel()->text(), "Preparing ...");
    EXPECT_TRUE(dialog->timeLabel()->text().isEmpty());

    ASSERT_TRUE(indicator->initializeProgress(0, 100, 0));
    indicator->setMessage("Reading the pictures");
    (void)indicator->incrementValue(40);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->messageLabel()->text(), "Reading the pictures");
    EXPECT_EQ(dialog->captionLabel()->text(), "Estimated time left (hh:mm:ss): ");
    EXPECT_EQ(dialog->timeLabel()->text().size(), 8) << dialog->timeLabel()->text().toStdString();

    // An empty message keeps the one shown.
    indicator->setMessage("");
    (void)indicator->incrementValue(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->messageLabel()->text(), "Reading the pictures");
    EXPECT_TRUE(dialog->isVisible());

    (void)indicator->setCompleted();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    delete dialog.data();
}

} // namespace
