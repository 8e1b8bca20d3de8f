#include "ImagePaint/CPrintImageComposition.h"

#include "Command/CommandPreferences.h"
#include "Command/CommandTypeSupport.h"
#include "Core/File.h"
#include "ImageModel/CommandListing.h"
#include "Model/MDocumentComposition.h"
#include "Process/ApplicationServices.h"
#include "Process/MOperationTask.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace NProcess {

using namespace NReflection;

namespace {

void keepOutOfFiles(const std::shared_ptr<MType>& type, const char* field)
{
    if (const auto definition = type->getFieldDef(field))
        definition->setIsSerializable(false);
}

} // namespace

ZAVREK_DEFINE_CLASS(CPrintImageComposition, "CAbstractPrintImageComposition", CPrintImageComposition_FIELDS,
                    NCommand::labelType(type, "Print", "Print");
                    NCommand::decorateType(type, Attribute::InfoProgress, "Printing images");
                    NCommand::decorateType(type, Attribute::UIIcon, "/icons/icons/printer.png");
                    NCommand::decorateType(type, Attribute::UIInputDialog, "WCommandDialog");
                    NCommand::decorateType(type, Attribute::UIInputWidget, "WCommandWidget");
                    NCommand::decorateType(type, Attribute::UIProgressDialog, "WCommandProgressDialog");
                    type->getBitField()->setBit(TYPE_ISABSTRACT, false);
                    NCommand::labelField(type, "SelectedPrinter", "Printer"); definePageSetupFields(type);
                    // The pages chosen belong to one print, not to the project.
                    keepOutOfFiles(type, "PageRangeType"); keepOutOfFiles(type, "PageRange");
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));)

bool CPrintImageComposition::initialize()
{
    (void)CAbstractPrintImageComposition::initialize();
    auto names = MStringVector::Create();
    uint64_t preferred = 0;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        names->addItem(MString::Create(info.printerName().toStdString()));
        if (info.isDefault())
            preferred = names->getItemCount() - 1;
    }
    // The list is never empty: without a printer of the system there is still the PDF file to print into.
    if (names->getItemCount() == 0)
        names->addItem(MString::Create(std::string(PrintToFileName)));
    setSelectedPrinter(MStringChoiceParameter::Create("SelectedPrinter", preferred, names, nullptr));
    NImage::listOnTarget(*this);
    return true;
}

bool CPrintImageComposition::printsToFile() const
{
    const auto selected = getSelectedPrinter();
    return selected && selected->getValue() == PrintToFileName &&
           QPrinterInfo::printerInfo(QString::fromLatin1(PrintToFileName)).isNull();
}

bool CPrintImageComposition::setupPrinter()
{
    QPrinter* printer = ensurePrinter();
    printer->setFullPage(true);
    if (printsToFile()) {
        // The print dialog shows a printer of no name writing PDF as "Print to File (PDF)", with its file.
        printer->setPrinterName(QString());
        printer->setOutputFormat(QPrinter::PdfFormat);
        if (printer->outputFileName().isEmpty())
            printer->setOutputFileName(QString::fromStdString(offeredOutputFile()));
    } else {
        // A system printer prints on paper: a file printed into before is not its output.
        const auto selected = getSelectedPrinter();
        printer->setOutputFileName(QString());
        printer->setPrinterName(QString::fromStdString(selected ? selected->getValue() : std::string()));
    }
    return CAbstractPrintImageComposition::setupPrinter();
}

bool CPrintImageComposition::readPrinterSettings()
{
    QPrinter* printer = getPrinter();
    if (!printer)
        return false;
    // A printer of no name is the file (or, without the entry, the default printer).
    if (const auto selected = getSelectedPrinter())
        selected->setValue(printer->printerName().isEmpty() && printer->outputFormat() == QPrinter::PdfFormat
                               ? std::string(PrintToFileName)
                               : printer->printerName().toStdString());
    return CAbstractPrintImageComposition::readPrinterSettings();
}

bool CPrintImageComposition::doExecute(const TaskShared& task)
{
    if (refuseWhilePrinting(task))
        return false;
    QPrinter* printer = ensurePrinter();
    const Frames frames = checkFrames(task);
    if (frames != Frames::Some) {
        if (frames == Frames::NoComposition)
            abortProgress(task);
        return frames == Frames::None;
    }
    Pages pages;
    if (!selectPages(task, pages) || !setupPrinter()) {
        abortProgress(task);
        return false;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (task)
            task->addError("The print dialog can only be shown by the program with its windows.");
        abortProgress(task);
        return false;
    }
    auto options = QAbstractPrintDialog::PrintDialogOptions(QAbstractPrintDialog::PrintShowPageSize |
                                                            QAbstractPrintDialog::PrintCollateCopies);
    // Printing into a file, the dialog offers it among its printers, the file named and ready, so that
    // its list of printers is never empty and Print prints at once.
    if (printsToFile())
        options |= QAbstractPrintDialog::PrintToFile;
    QPrintDialog dialog(printer, nullptr);
    dialog.setOptions(options);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() == 0) {
        abortProgress(task);
        return false;
    }
    (void)readPrinterSettings();
    const std::string file = printer->outputFileName().toStdString();
    if (!file.empty()) {
        (void)NCore::File::createParentDir(file);
        NCommand::CommandPreferences::rememberText(*this, "OutputDir", NCore::File::parentPath(file));
    }
    return printPages(task);
}

std::string CPrintImageComposition::offeredOutputFile() const
{
    std::string folder = NCommand::CommandPreferences::folder(*this, "OutputDir");
    if (folder.empty()) {
        // The product's documents folder, made when it is not there yet: the dialog refuses a file in a
        // folder that does not exist.
        folder = ApplicationServices::current()->getDocumentsDir();
        if (!folder.empty() && !NCore::File::isDirectory(folder))
            (void)NCore::File::createDir(folder);
    }
    return NCore::File::absolutePath(folder, getProjectFileName(".pdf"));
}

} // namespace NProcess
