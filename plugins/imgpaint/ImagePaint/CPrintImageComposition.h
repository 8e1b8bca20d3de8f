#pragma once

#include "ImagePaint/CAbstractPrintImageComposition.h"

namespace NProcess {

#define CPrintImageComposition_FIELDS(F, C) F(C, OBJECT, SelectedPrinter, MStringChoiceParameter)

// "Print": prints the pages of a document composition, one frame per page, on a printer of the system,
// chosen among the printers installed when the command was made and confirmed in the system's print
// dialog. The command keeps its printer from one print to the next, so what the user chose in the dialog
// (paper, copies, collation) stays for the next print of the same composition; the printer's name, the
// page range, orientation and margins come from the command's parameters at every run.
//
// The print dialog is modal: the command runs on the GUI thread of a program with windows.
class CPrintImageComposition : public CAbstractPrintImageComposition
{
    ZAVREK_CLASS(CPrintImageComposition, CAbstractPrintImageComposition, CPrintImageComposition_FIELDS)

public:
    bool initialize() override;
    using CAbstractPrintImageComposition::initialize;

    bool setupPrinter() override;
    bool readPrinterSettings() override;

protected:
    // Cancelling the print dialog ends the run: nothing is printed.
    bool doExecute(const TaskShared& task) override;
};

} // namespace NProcess
