/*
 * Runs a probe command through its input dialog and checks that the edited value reaches
 * execution. The class decorations name the dialog and panel types, and the object factory builds
 * the widgets. The first test goes from action to modal dialog to command, and reads the outcome
 * from the probe's own record. The second drives the panel alone through repeated updates.
 */
#include "UiTestSupport.h"

#include "Command/MCommand.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MDoubleParameter.h"
#include "ProcessUi/UiCommandDialog.h"
#include "ProcessUi/UiCommandWidget.h"
#include "ProcessUi/UiParameterDoubleSpinBox.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "ProcessUi/UiRealParameter.h"
#include "ProcessUi/WCommandWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

using namespace NReflection;

namespace CommandDialogProbes {

// Both class macros below take this one list, so the declared and the defined fields cannot drift
// apart.
#define ProbeBrighten_FIELDS(F, C) F(C, OBJECT, Amount, NProcess::MDoubleParameter)

// A command that asks for one value in its input dialog and remembers what it ran with.
class ProbeBrighten : public NCommand::MCommand
{
    ZAVREK_CLASS(ProbeBrighten, NCommand::MCommand, ProbeBrighten_FIELDS)

public:
    bool initialize() override
    {
        MCommand::initialize();
        // The 10.0 here differs from the 62.5 entered in the dialog test, so a run that ignored
        // the edit would fail the check on ranWith.
        setAmount(NProcess::MDoubleParameter::Create("Amount", 10.0, 0.0, 100.0, 0.5, false));
        setFieldProperty("Amount", Attribute::InfoLabel, MString::Create(std::string("Amount")));
        return true;
    }

    int runs = 0;
    // Only doExecute replaces -1, so a command that never ran is recognisable.
    double ranWith = -1.0;

protected:
    bool doExecute(const TaskShared&) override
    {
        ++runs;
        // Read at execution time, after the dialog has closed, so the edit made there is the value
        // recorded.
        ranWith = getAmount()->getValue();
        return true;
    }
};

// The types are named by strings, so a misspelt name still compiles and shows only when the tests
// run.
ZAVREK_DEFINE_CLASS(ProbeBrighten, "MCommand", ProbeBrighten_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WAction")));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Brighten")));
                    type->setDecoration(Attribute::UIInputDialog,
                                        MString::Create(std::string("WCommandDialog")));
                    type->setDecoration(Attribute::UIInputWidget,
                                        MString::Create(std::string("WCommandWidget")));)

} // namespace CommandDialogProbes

namespace {

using CommandDialogProbes::ProbeBrighten;

class CommandDialog : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }
    // Runs the deletions queued by deleteLater, for every receiver, before the next test starts;
    // m_owner is still alive at this point.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QObject m_owner;
};

// The input dialog holds the command's panel with an editor per parameter; a value typed there is the one
// the command runs with once the dialog is accepted.
TEST_F(CommandDialog, TheInputPanelEditsTheParametersTheCommandRunsWith)
{
    auto command = ProbeBrighten::Create();
    auto* action =
        qobject_cast<CoreUi::UiAction*>(CoreUi::WObjectFactory::Singleton()->createAction(command, &m_owner));
    ASSERT_TRUE(action);
    // These start values fail the checks after execute() if the callback never runs. An ASSERT
    // inside the lambda leaves only the lambda, not the test.
    int editors = -1;
    bool panelShown = false;
    // Set up before execute(), because the modal dialog has to be answered while that call is
    // still in progress.
    ZavrekTest::answerModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<ProcessUi::UiCommandDialog*>(modal);
        ASSERT_TRUE(dialog);
        auto* panel = dialog->findChild<ProcessUi::UiCommandWidget*>();
        ASSERT_TRUE(panel);
        panelShown = panel->isVisible();
        ASSERT_TRUE(panel->getCommandWidget());
        EXPECT_EQ(panel->getCommandWidget()->getSenderAction(), action->getAction());
        editors = int(panel->getParameterList()->getParameterWidgets().size());
        auto* amount = qobject_cast<ProcessUi::UiRealParameter*>(
            panel->getParameterList()->findParameterWidget("Amount"));
        ASSERT_TRUE(amount);
        // The value goes in through the editor and not the parameter, so the link between them is
        // tested too.
        amount->valueBox()->setValue(62.5);
        EXPECT_FALSE(ZavrekTest::renderToPng(dialog, "command-input").isEmpty());
        dialog->accept();
    });
    EXPECT_TRUE(action->execute());
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(command->runs, 1);
    EXPECT_DOUBLE_EQ(command->ranWith, 62.5);
}

// The panel is built once, on the first rebuild at which it has its command; later rebuilds add nothing.
TEST_F(CommandDialog, APanelRebuiltTwiceBuildsItsEditorsOnce)
{
    auto command = ProbeBrighten::Create();
    // Created without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<ProcessUi::UiCommandWidget> panel(
        qobject_cast<ProcessUi::UiCommandWidget*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            ProcessUi::WCommandWidget::Class(), nullptr, nullptr)));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->doUpdate(nullptr)) << "no command yet";
    EXPECT_FALSE(panel->hasParameterList());
    // Binding the command is enough to build the panel: the list exists right after, with no
    // explicit update.
    panel->getWidget()->setDataObject(command);
    ASSERT_TRUE(panel->hasParameterList());
    ProcessUi::UiParameterWidgetList* list = panel->getParameterList();
    // Taken after the first build. An unchanged list pointer shows the list was not replaced, an
    // unchanged count that nothing was added beside it.
    const int items = panel->layout()->count();
    ASSERT_TRUE(panel->update_slot(command));
    ASSERT_TRUE(panel->update_slot(command));
    EXPECT_EQ(panel->getParameterList(), list);
    EXPECT_EQ(panel->layout()->count(), items);
    EXPECT_EQ(list->getParameterWidgets().size(), 1);
}

} // namespace
