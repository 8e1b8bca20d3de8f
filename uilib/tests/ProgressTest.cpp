#include "UiTestSupport.h"

#include "Command/MCommand.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiProgressBar.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MProgressIndicator.h"
#include "Process/MTask.h"
#include "ProcessUi/UiCommandProgressDialog.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

#include <QApplication>
#include <QLabel>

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

} // namespace
