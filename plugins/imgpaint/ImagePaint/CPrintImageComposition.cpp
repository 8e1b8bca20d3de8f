#include "ImagePaint/CPrintImageComposition.h"

#include "Command/CommandTypeSupport.h"
#include "ImageModel/CommandListing.h"
#include "Model/MDocumentComposition.h"
#include "Process/MOperationTask.h"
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
    setSelectedPrinter(MStringChoiceParameter::Create("SelectedPrinter", preferred, names, nullptr));
    NImage::listOnTarget(*this);
    return true;
}

bool CPrintImageComposition::setupPrinter()
{
    QPrinter* printer = ensurePrinter();
    printer->setFullPage(true);
    const auto selected = getSelectedPrinter();
    printer->setPrinterName(QString::fromStdString(selected ? selected->getValue() : std::string()));
    return CAbstractPrintImageComposition::setupPrinter();
}

bool CPrintImageComposition::readPrinterSettings()
{
    QPrinter* printer = getPrinter();
    if (!printer)
        return false;
    if (const auto selected = getSelectedPrinter())
        selected->setValue(printer->printerName().toStdString());
    return CAbstractPrintImageComposition::readPrinterSettings();
}

bool CPrintImageComposition::doExecute(const TaskShared& task)
{
    QPrinter* printer = ensurePrinter();
    const Frames frames = checkFrames(task);
    if (frames != Frames::Some)
        return frames == Frames::None;
    Pages pages;
    if (!selectPages(task, pages) || !setupPrinter())
        return false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (task)
            task->addError("The print dialog can only be shown by the program with its windows.");
        return false;
    }
    QPrintDialog dialog(printer, nullptr);
    auto options = QAbstractPrintDialog::PrintDialogOptions(QAbstractPrintDialog::PrintShowPageSize |
                                                            QAbstractPrintDialog::PrintCollateCopies);
    // Without a printer of the system the dialog offers the one way to print there is: into a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty())
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() == 0)
        return false;
    (void)readPrinterSettings();
    return printPages(task);
}

} // namespace NProcess
