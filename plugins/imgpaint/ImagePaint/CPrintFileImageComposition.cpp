/*
 * Exports the frames of a composition to a PDF file by setting up the command's printer and
 * leaving the printing to the base. The parameters are built in initialize(), filled with
 * remembered settings in doInitialize() and kept in step by doParameterChanged(), which lets the
 * size field follow the chosen page format. doExecute() then checks the output path, the frames
 * and the paper size in turn, and the base is called only once the printer has its page size,
 * format and file name. Settings are remembered after a run has started, and the next
 * doInitialize() offers them again.
 */
#include "ImagePaint/CPrintFileImageComposition.h"

#include "Command/CommandPreferences.h"
#include "Command/CommandTypeSupport.h"
#include "Command/MFileFilter.h"
#include "Core/File.h"
#include "ImageModel/CommandListing.h"
#include "ImagePaint/ToFixedString.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MPoint2D.h"
#include "Reflection/MScalarVector.h"

#include <QPageSize>
#include <QPrinter>

#include <mutex>

namespace NProcess {

using namespace NReflection;

namespace {

// The list is built on the first call and shared by every caller after that, so a change to it
// would show in each command that uses it.
std::shared_ptr<NCommand::MFileFilterVector> pdfFilters()
{
    static const auto filters = [] {
        auto list = NCommand::MFileFilterVector::Create();
        list->addItem(NCommand::MFileFilter::Create("Pdf", "pdf"));
        list->setIsSerializable(false);
        return list;
    }();
    return filters;
}

// A list of the image document model's page-format table, kept once it has been had.
template <class List> std::shared_ptr<List> pageFormatList(const char* field)
{
    // The cache belongs to the list type and not to the field name, so each list type must go with
    // one field. The lock covers both the lookup and the creation. A lookup that fails leaves the
    // cache null, and the next call tries again.
    static std::mutex lock;
    static std::shared_ptr<List> cached;
    const std::lock_guard<std::mutex> guard(lock);
    if (!cached) {
        const auto format = MCompound::Cast(MObjectFactory::Singleton()->createObject("MPageFormat"));
        cached = format ? List::Cast(format->getField(field)) : nullptr;
        if (cached)
            cached->setIsSerializable(false);
    }
    return cached;
}

} // namespace

ZAVREK_DEFINE_CLASS(CPrintFileImageComposition, "CAbstractPrintImageComposition",
                    CPrintFileImageComposition_FIELDS,
                    NCommand::labelType(type, "Export to Pdf", "Export to PDF");
                    NCommand::decorateType(type, Attribute::InfoProgress, "Exporting to PDF");
                    NCommand::decorateType(type, Attribute::UIIcon, "/icons/icons/document-pdf-export.png");
                    NCommand::decorateType(type, Attribute::UIInputDialog, "WCommandDialog");
                    NCommand::decorateType(type, Attribute::UIInputWidget, "WCommandWidget");
                    NCommand::decorateType(type, Attribute::UIProgressDialog, "WCommandProgressDialog");
                    type->getBitField()->setBit(TYPE_ISABSTRACT, false);
                    NCommand::labelField(type, "OutputFile", "Output File");
                    NCommand::labelField(type, "PageFormat", "Page Size");
                    NCommand::labelField(type, "CustomPageSize", "Page Size (mm)");
                    definePageSetupFields(type);
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));)

std::shared_ptr<MStringVector> CPrintFileImageComposition::getPageFormatNames()
{
    return pageFormatList<MStringVector>("PageFormatNames");
}

std::shared_ptr<MPoint2DVector> CPrintFileImageComposition::getPageFormatSizes()
{
    return pageFormatList<MPoint2DVector>("PageFormatSizes");
}

bool CPrintFileImageComposition::initialize()
{
    (void)CAbstractPrintImageComposition::initialize();
    setOutputFile(MFileParameter::Create("Pdf", std::string(), pdfFilters()));
    setPageFormat(MStringChoiceParameter::Create("PageFormat", 2, getPageFormatNames(), nullptr));
    // 210 by 297 is A4 upright, in millimetres.
    auto size = MSizeParameter::Create("CustomPageSize", NCore::Point2D{210, 297});
    if (size) {
        // The value goes to Qt as plain millimetres, so the ratio and percentile forms are turned
        // off.
        size->setUseRatioValue(false);
        size->setUsePercentileValue(false);
        size->setIsPercentileValue(false);
        size->setIsRatioValue(false);
        (void)size->updateBoundaries(NCore::Rectangle{0, 0, 1000, 1000}, NCore::Rectangle{0, 0, 0, 0});
        size->setAbsoluteDefaultValue(NCore::Point2D{210, 297});
        // Stays disabled until followPageFormat() finds the custom format chosen.
        size->setIsEnabledValue(false);
    }
    setCustomPageSize(size);
    NImage::listOnTarget(*this);
    return true;
}

bool CPrintFileImageComposition::doParameterChanged(const ParameterShared& parameter,
                                                    const ContextShared& context)
{
    if (!parameter || !parameter->getRunnable())
        return false;
    (void)CAbstractPrintImageComposition::doParameterChanged(parameter, context);
    // Only a change of the format rewrites the size. The change of size that followPageFormat()
    // makes itself does not lead back into it.
    if (parameter == getPageFormat())
        followPageFormat();
    return true;
}

void CPrintFileImageComposition::followPageFormat()
{
    const auto format = getPageFormat();
    const auto size = getCustomPageSize();
    if (!format || !size)
        return;
    // The size keeps its last value here, so going from a 210 by 297 format to the custom one
    // starts the user off with 210 by 297.
    if (format->getValue() == CustomPageSizeName) {
        size->setIsEnabledValue(true);
        return;
    }
    size->setIsEnabledValue(false);
    const auto sizes = getPageFormatSizes();
    // Names and sizes are parallel lists: the index of the chosen name picks its size. Without an
    // entry the size field keeps what it shows.
    const auto entry = sizes ? sizes->getItem(format->getCurrentIndex()) : nullptr;
    if (entry)
        size->setValue(entry->getValue());
}

bool CPrintFileImageComposition::doInitialize(const TaskShared& task)
{
    offerRememberedSettings();
    return CAbstractPrintImageComposition::doInitialize(task);
}

void CPrintFileImageComposition::offerRememberedSettings()
{
    const auto format = getPageFormat();
    // Before a custom format is chosen the size shows the format's own, nothing of the user's.
    const bool sizeUnset = format && format->getValue() != CustomPageSizeName;
    // sizeUnset is read before this call because the offer may switch the format to the custom
    // one, after which the test would no longer tell what the user had.
    if (format && m_offered.offerChoice(*this, "PageFormat", *format)) {
        followPageFormat();
        const auto custom = MPoint2D::Cast(NCommand::CommandPreferences::get(*this, "CustomPageSize"));
        const auto size = getCustomPageSize();
        if (custom && size && format->getValue() == CustomPageSizeName) {
            // The text form serves the offer only, with 210 and 297 giving "210.000000 x
            // 297.000000". The size itself is set from the stored point, so rounding in the text
            // does not reach it.
            const auto asText = [](const NCore::Point2D& point) {
                return std::to_string(point.x) + " x " + std::to_string(point.y);
            };
            if (!m_offered
                     .offerValue("CustomPageSize", asText(custom->getValue()), asText(size->getValue()),
                                 sizeUnset)
                     .empty())
                size->setValue(custom->getValue());
        }
    }
    // A file not named yet is offered in the folder last exported to, named after the project.
    const auto output = getOutputFile();
    const std::string folder = NCommand::CommandPreferences::folder(*this, "OutputDir");
    if (!output || folder.empty())
        return;
    const std::string offered =
        m_offered.offerValue("OutputFile", NCore::File::absolutePath(folder, getProjectFileName(".pdf")),
                             output->getValue(), output->getValue().empty());
    if (!offered.empty() && offered != output->getValue())
        output->setValue(offered);
}

// Expects the resolved, absolute target: "/out/plan.pdf" leaves "/out" as the folder that
// offerRememberedSettings() starts from next time.
void CPrintFileImageComposition::rememberSettings(const std::string& target)
{
    m_offered.settle();
    NCommand::CommandPreferences::rememberText(*this, "OutputDir", NCore::File::parentPath(target));
    const auto format = getPageFormat();
    if (!format)
        return;
    NCommand::CommandPreferences::rememberText(*this, "PageFormat", format->getValue());
    // Stored only while the custom format is chosen, so an export in a standard format does not
    // overwrite the custom size remembered earlier.
    if (const auto size = getCustomPageSize(); size && format->getValue() == CustomPageSizeName)
        NCommand::CommandPreferences::remember(*this, "CustomPageSize", MPoint2D::Create(size->getValue()));
}

// Replaces whatever follows the last dot of the file name, or appends when the name has none:
// "/out/plan.v2" becomes "/out/plan.pdf". A dot in a folder does not count: in "/a.b/plan" the dot
// is at 2 and the name starts at 5, so the result is "/a.b/plan.pdf".
std::string CPrintFileImageComposition::withPdfExtension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return path + ".pdf";
    return path.substr(0, dot) + ".pdf";
}

// Answers in millimetres, from the size field for the custom format and from the format table
// otherwise. When neither has a size it gives a default point, and doExecute() goes on only if
// both sides are above zero.
NCore::Point2D CPrintFileImageComposition::getPaperSize() const
{
    const auto format = getPageFormat();
    if (format && format->getValue() == CustomPageSizeName) {
        const auto size = getCustomPageSize();
        return size ? size->getValue() : NCore::Point2D{};
    }
    const auto sizes = getPageFormatSizes();
    const auto entry = sizes && format ? sizes->getItem(format->getCurrentIndex()) : nullptr;
    return entry ? entry->getValue() : NCore::Point2D{};
}

// Gives an absolute path, or an empty string when there is none to write to. A relative path is
// joined to the project's folder, "out/plan.pdf" in "/work" giving "/work/out/plan.pdf", and is
// refused if that folder is unknown or not absolute, so the program's working directory never
// decides where the file goes.
std::string CPrintFileImageComposition::resolveOutputPath(const std::string& path) const
{
    if (path.empty() || NCore::File::isForeignPath(path))
        return std::string();
    if (NCore::File::isAbsolute(path))
        return path;
    const auto model = getModel();
    const std::string folder = model ? model->getPathDir() : std::string();
    if (folder.empty() || !NCore::File::isAbsolute(folder) || NCore::File::isForeignPath(folder))
        return std::string();
    return NCore::File::absolutePath(folder, path);
}

bool CPrintFileImageComposition::doExecute(const TaskShared& task)
{
    // Comes before the refusals below because they let go of the printer, and this one has already
    // ended the progress itself.
    if (refuseWhilePrinting(task))
        return false;
    // Every refusal lets go of the printer and ends the progress: nothing was started.
    const auto refuse = [&](const std::string& error) {
        if (task && !error.empty())
            task->addError(error);
        releasePrinter();
        abortProgress(task);
        return false;
    };
    QPrinter* printer = ensurePrinter();
    const auto output = getOutputFile();
    // A path stored on another system (a drive letter, a network share) names no file here: writing it as
    // it stands would make a file of that name in whatever folder the program runs in.
    const std::string entered = output ? NCore::File::toSystemPath(output->getValue()) : std::string();
    if (entered.empty() || NCore::File::isForeignPath(output->getValue()))
        return refuse("Please provide a valid output file path.");
    const auto composition = getComposition();
    // An empty reason adds no error to the task; the printer and the progress are still dealt
    // with.
    if (!composition)
        return refuse(std::string());
    // Stricter than the base, for which a run without frames counts as completed: an export that
    // would write no file is reported as an error.
    if (composition->computeCompositionFrameCount() == 0)
        return refuse("The composition has no frames to export.");
    const std::string path = withPdfExtension(entered);
    // Written back before the path is resolved, so that getAbsoluteValue() below includes the
    // extension and the user sees the name really used.
    output->setValue(path);
    const std::string target = resolveOutputPath(output->getAbsoluteValue());
    if (target.empty())
        return refuse("Please provide a valid output file path.");
    const NCore::Point2D paper = getPaperSize();
    // Matched exactly: Qt would snap a size it finds near one of its own (even one of no area) to that.
    const QPageSize pageSize(QSizeF(paper.x, paper.y), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    // The negated comparisons also refuse a NaN, which "<= 0.0" would let through. Setting the
    // printer comes last, so it is only given a size that passed the other checks.
    if (!(paper.x > 0.0) || !(paper.y > 0.0) || !pageSize.isValid() || !printer->setPageSize(pageSize))
        return refuse("The page size " + NImage::toFixedString(static_cast<float>(paper.x), 1) + " x " +
                      NImage::toFixedString(static_cast<float>(paper.y), 1) + " mm is not a size of paper.");
    (void)NCore::File::createParentDir(target);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(target));
    const bool started = CAbstractPrintImageComposition::doExecute(task);
    // Started does not mean finished: the pages are still printed in the background. A refused
    // export leaves the remembered settings as they were.
    if (started)
        rememberSettings(target);
    return started;
}

} // namespace NProcess
