/*
 * Checks the print action that the factory creates for a command marked with "WPrintDialog".
 * Executing the action puts its printer's address into the command, shows the print dialog and
 * runs the command only once the dialog is accepted. A first probe command paints a page into that
 * printer, so the test can inspect the resulting file; a second has no printer field and must be
 * refused without a dialog. The dialog is modal, so its answer has to be arranged before execute()
 * is called.
 */
#include "UiTestSupport.h"

#include "Command/MCommand.h"
#include "CoreUi/UiPrintDialog.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WPrintDialog.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MPointer.h"
#include "Reflection/MString.h"

#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace CoreUi;
using namespace NReflection;

namespace UiPrintTestTypes {

// The field holds the printer's address as a plain number, not an owning reference. Zero means no
// printer.
#define ProbePrint_FIELDS(F, C) F(C, SCALAR, Printer, MPointer)

// A print command: it paints one page into the printer its field points at.
class ProbePrint : public NCommand::MCommand
{
    ZAVREK_CLASS(ProbePrint, NCommand::MCommand, ProbePrint_FIELDS)

public:
    // Counts completed runs only: the early returns for a missing printer or a failed begin()
    // leave it unchanged.
    int runs = 0;
    QString printedTo;

protected:
    bool doExecute(const TaskShared&) override
    {
        // The stored number is turned back into a pointer, which is valid only while the action
        // that owns the printer exists. Zero becomes null and ends the run as failed.
        auto* printer = reinterpret_cast<QPrinter*>(getPrinterValue());
        if (!printer)
            return false;
        QPainter painter;
        if (!painter.begin(printer))
            return false;
        painter.drawText(QPointF(100, 100), "Holiday pictures");
        // Ending the painter completes the output, so the file can be read once the command has
        // returned.
        painter.end();
        printedTo = printer->outputFileName();
        ++runs;
        return true;
    }
};

// The UIAction decoration names the dialog class as text, and the factory finds the print action
// from it. The label "Print" is also the window title the test expects.
ZAVREK_DEFINE_CLASS(ProbePrint, "MCommand", ProbePrint_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WPrintDialog")));
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Print")));)

// The same without a printer of its own.
class ProbePrintWithoutPrinter : public NCommand::MCommand
{
    ZAVREK_CLASS(ProbePrintWithoutPrinter, NCommand::MCommand, ZAVREK_NO_FIELDS)

public:
    int runs = 0;

protected:
    bool doExecute(const TaskShared&) override
    {
        // Any execution at all would raise this count, so zero in the test proves that the command
        // never started.
        ++runs;
        return true;
    }
};

ZAVREK_DEFINE_CLASS(ProbePrintWithoutPrinter, "MCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create(std::string("WPrintDialog")));)

} // namespace UiPrintTestTypes

using namespace UiPrintTestTypes;

namespace {

class PrintAction : public ::testing::Test
{
protected:
    void SetUp() override { ZavrekTest::defineUiTypes(); }

    UiPrintDialog* printAction(const std::shared_ptr<NCommand::MCommand>& command)
    {
        // The result is null if the factory creates an action of another class, so callers assert
        // it first.
        return qobject_cast<UiPrintDialog*>(WObjectFactory::Singleton()->createAction(command, &m_owner));
    }

    QObject m_owner;
};

} // namespace

TEST_F(PrintAction, AsksForThePrinterSettingsBeforeTheCommandRuns)
{
    // Cancelling comes first and must leave the run count at 0; accepting must bring it to 1. Each
    // pass uses a new command and action.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        auto command = ProbePrint::Create();
        UiPrintDialog* action = printAction(command);
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->hasOwnInput())
            << "the print dialog is its input step, whatever the command names";
        EXPECT_TRUE(std::dynamic_pointer_cast<WPrintDialog>(action->getPrintDialog()));
        const QString pdf = QString::fromStdString(ZavrekTest::userFolder()) + "/holiday.pdf";
        // A file left by an earlier run would satisfy the PDF check below, so it is removed first.
        QFile::remove(pdf);

        QString title;
        // The flags start as false and are set only inside the dialog handler, so the checks after
        // execute() also fail if no dialog appeared.
        bool selectionOffered = false, sharesPrinter = false, commandPointsAtIt = false;
        ZavrekTest::answerModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            ASSERT_TRUE(dialog);
            title = dialog->windowTitle();
            selectionOffered = dialog->testOption(QAbstractPrintDialog::PrintSelection);
            sharesPrinter = dialog->printer() == action->printer();
            // Read while the dialog is still open, which shows that the command receives the
            // address before the user answers.
            commandPointsAtIt = command->getPrinterValue() == MPointer::address(action->printer());
            EXPECT_FALSE(ZavrekTest::renderToPng(dialog, "print-dialog").isEmpty());
            if (!accept) {
                dialog->reject();
                return;
            }
            // Without a printer on the machine the dialog prints to a file, which the user names.
            auto* output = dialog->findChild<QLineEdit*>("filename");
            // A failed assertion in here leaves only this handler, not the test.
            ASSERT_TRUE(output);
            output->setText(pdf);
            dialog->accept();
        });
        EXPECT_EQ(action->execute(), accept);
        EXPECT_EQ(title, "Print");
        EXPECT_TRUE(selectionOffered);
        EXPECT_TRUE(sharesPrinter);
        EXPECT_TRUE(commandPointsAtIt);
        EXPECT_EQ(command->runs, accept ? 1 : 0);
        if (accept) {
            EXPECT_EQ(command->printedTo, pdf);
            QFile printed(command->printedTo);
            ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << command->printedTo.toStdString();
            // A PDF file begins with the characters %PDF, so five bytes are enough to tell real
            // output from an empty or foreign file.
            EXPECT_TRUE(printed.read(5).startsWith("%PDF")) << "the run printed into the chosen settings";
        }

        // The printer goes with the action; the command, which may outlive it, no longer points at it.
        QPointer<UiPrintDialog> gone = action;
        // The command is still held here, so its field can be read after the action and its
        // printer are gone. It must be back to zero, or a later run would paint through a dangling
        // pointer.
        delete action;
        EXPECT_TRUE(gone.isNull());
        EXPECT_EQ(command->getPrinterValue(), 0u);
    }
}

TEST_F(PrintAction, CommandWithoutAPrinterGetsNoDialogAndDoesNotRun)
{
    auto command = ProbePrintWithoutPrinter::Create();
    UiPrintDialog* action = printAction(command);
    ASSERT_TRUE(action);
    // The guard must exist before execute() so that it can notice a dialog opened during the call.
    ZavrekTest::StrayModalGuard guard;
    EXPECT_FALSE(action->execute());
    EXPECT_FALSE(guard.seen());
    EXPECT_EQ(command->runs, 0);
    // A refused command must also leave the action idle, not waiting for an answer that never
    // comes.
    EXPECT_FALSE(action->isBusy());
}
