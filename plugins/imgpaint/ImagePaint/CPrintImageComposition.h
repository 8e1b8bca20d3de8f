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
// Without a printer of the system the printer list offers printing into a PDF file, chosen, and so does
// the print dialog, with a file named after the project in the folder printed to last; that file, like
// the export's, is replaced only by a whole run.
//
// The print dialog is modal: the command runs on the GUI thread of a program with windows; the pages are
// printed in the background once the dialog is accepted.
class CPrintImageComposition : public CAbstractPrintImageComposition
{
    ZAVREK_CLASS(CPrintImageComposition, CAbstractPrintImageComposition, CPrintImageComposition_FIELDS)

public:
    // The printer list's entry for printing into a PDF file, as the print dialog names it.
    static constexpr const char* PrintToFileName = "Print to File (PDF)";

    bool initialize() override;
    using CAbstractPrintImageComposition::initialize;

    bool setupPrinter() override;
    bool readPrinterSettings() override;

protected:
    // Cancelling the print dialog ends the run: nothing is printed.
    bool doExecute(const TaskShared& task) override;

private:
    // The entry for printing into a file is chosen (and no printer of the system has its name).
    bool printsToFile() const;
    // The file "Print to File" offers when the printer names none: the project's name in the folder
    // printed to last, else in the documents folder.
    std::string offeredOutputFile() const;
};

} // namespace NProcess
