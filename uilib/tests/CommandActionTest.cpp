#include "UiTestSupport.h"

#include "Command/MCommand.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/WAction.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace CoreUi;
using namespace NReflection;

namespace UiActionTestTypes {

// A command whose checks and questions the case chooses; it counts its runs and remembers the answer.
class ProbeCommand : public NCommand::MCommand
{
    ZAVREK_CLASS(ProbeCommand, NCommand::MCommand, ZAVREK_NO_FIELDS)

public:
    std::string error, confirmation;
    int runs = 0;
    bool ranConfirmed = false;

protected:
    bool doInitialize(const TaskShared& task) override
    {
        if (task && !confirmation.empty())
            task->addConfirmation(confirmation);
        return true;
    }
    bool doValidate(const TaskShared& task) override
    {
        if (error.empty())
            return true;
        task->addError(error);
        return false;
    }
    bool doExecute(const TaskShared&) override
    {
        ++runs;
        ranConfirmed = getIsConfirmed();
        return true;
    }
};

ZAVREK_DEFINE_CLASS(ProbeCommand, "MCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WAction")));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Probe")));)

} // namespace UiActionTestTypes

using UiActionTestTypes::ProbeCommand;

namespace {

struct Answered
{
    QString text;
    int boxes = 0;
};

// Answers every message box the run shows with the given button, recording the texts.
void answerBoxes(Answered& answered, QMessageBox::StandardButton button, int count)
{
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

    UiAction* makeAction(const std::shared_ptr<ProbeCommand>& command)
    {
        auto* action = qobject_cast<UiAction*>(WObjectFactory::Singleton()->createAction(command, &m_owner));
        EXPECT_TRUE(action);
        return action;
    }

    QObject m_owner;
};

} // namespace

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
        if (c.runs)
            EXPECT_EQ(command->ranConfirmed, c.confirmed);
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(action->isBusy());
        if (!c.error.empty())
            EXPECT_TRUE(answered.text.contains(QString::fromStdString(c.error)));
        if (!c.confirmation.empty())
            EXPECT_TRUE(answered.text.contains(QString::fromStdString(c.confirmation)));
    }
}

TEST_F(CommandAction, ShowsMessageTextsAsPlainText)
{
    auto command = ProbeCommand::Create();
    command->error = "<b>bold</b> & <i>tags</i>";
    UiAction* action = makeAction(command);
    ASSERT_TRUE(action);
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

TEST_F(CommandAction, AnnouncesABurstOfChangesAtOnceAndThenOnceATick)
{
    auto command = ProbeCommand::Create();
    UiAction* action = makeAction(command);
    ASSERT_TRUE(action);
    auto descriptor = action->getAction();
    ASSERT_TRUE(descriptor);
    QSignalSpy changed(descriptor.get(), &WAction::commandChanged);

    // A new action's clock has just started: its changes wait for the next tick, which announces them once.
    descriptor->notifyChange();
    descriptor->notifyChange();
    EXPECT_TRUE(descriptor->isChangePending());
    EXPECT_EQ(changed.count(), 0);
    QMetaObject::invokeMethod(WAction::heartbeatTimer(), "timeout");
    EXPECT_FALSE(descriptor->isChangePending());
    EXPECT_EQ(changed.count(), 1);
    QMetaObject::invokeMethod(WAction::heartbeatTimer(), "timeout");
    EXPECT_EQ(changed.count(), 1);

    // A second later the first change goes out at once and the next one waits again.
    QTest::qWait(WAction::HeartbeatInterval + 50);
    const int before = changed.count();
    descriptor->notifyChange();
    EXPECT_EQ(changed.count(), before + 1);
    descriptor->notifyChange();
    EXPECT_TRUE(descriptor->isChangePending());
    EXPECT_EQ(changed.count(), before + 1);
}

TEST_F(CommandAction, SharesOneHeartbeatTimerOwnedByTheApplication)
{
    QTimer* timer = WAction::heartbeatTimer();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer, WAction::heartbeatTimer());
    EXPECT_EQ(timer->parent(), qApp);
    EXPECT_EQ(timer->interval(), WAction::HeartbeatInterval);
    EXPECT_TRUE(timer->isActive());
}
