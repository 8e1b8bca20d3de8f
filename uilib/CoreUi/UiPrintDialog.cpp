/*
 * Shows the print dialog for a printer that the action creates on first use and lends to the
 * command by address. requestInput sets that address before the dialog opens and returns true only
 * if the user accepts.
 */
#include "CoreUi/UiPrintDialog.h"

#include "Reflection/MField.h"
#include "Reflection/MPointer.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace CoreUi {

using namespace NReflection;

UiPrintDialog::UiPrintDialog(QObject* parent) : UiAction(parent)
{
    setOwnInput(true);
}

UiPrintDialog::~UiPrintDialog()
{
    // The command may outlive the action: it must not keep the address of the printer that goes now.
    auto command = getCommand();
    if (command && m_printer) {
        auto pointer = std::dynamic_pointer_cast<MPointer>(command->getField(PrinterField));
        // The field is reset only while it still holds this printer's address; an address set by
        // someone else stays.
        if (pointer && pointer->getValue() == MPointer::address(m_printer.get()))
            (void)command->setField(PrinterField, MPointer::Create(0));
    }
}

bool UiPrintDialog::pointCommandAt(QPrinter* printer)
{
    auto command = getCommand();
    if (!command || !command->hasFieldDef(PrinterField))
        return false;
    auto type = command->getFieldType(PrinterField);
    if (!type || !type->is(MPointer::Class()))
        return false;
    return command->setField(PrinterField, MPointer::Create(MPointer::address(printer)));
}

bool UiPrintDialog::requestInput()
{
    // The same printer serves every request, so settings made in one dialog are still there in the
    // next.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    if (!pointCommandAt(m_printer.get()))
        return false;
    QPrintDialog dialog(m_printer.get(), nullptr);
    dialog.setWindowTitle(QCoreApplication::translate("CoreUi::UiPrintDialog", "Print"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace CoreUi
