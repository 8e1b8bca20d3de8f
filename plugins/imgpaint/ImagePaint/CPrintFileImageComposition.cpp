#include "ImagePaint/CPrintFileImageComposition.h"

#include "Command/CommandTypeSupport.h"
#include "Command/MFileFilter.h"
#include "Core/File.h"
#include "ImageModel/CommandListing.h"
#include "ImagePaint/ToFixedString.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MScalarVector.h"

#include <QPageSize>
#include <QPrinter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>

namespace NProcess {

using namespace NReflection;

namespace {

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

// The PDF file while it is written: a temporary file beside the target, renamed over it only once the
// whole document is in it, and removed when it never was.
class PdfOutputFile
{
public:
    explicit PdfOutputFile(const std::string& target) : m_target(target)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        // A link stays a link: the file it names is the one replaced.
        if (fs::is_symlink(fs::path(m_target), error))
            m_target = fs::weakly_canonical(fs::path(m_target), error).string();
    }
    ~PdfOutputFile()
    {
        if (!m_temp.empty())
            (void)std::remove(m_temp.c_str());
    }
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

    // Makes the temporary file, with the permissions of the file it replaces, or those the user's mask
    // gives a new file; false when the target's folder takes no file or the target is no regular file.
    bool create()
    {
        struct stat existing = {};
        const bool replaces = ::stat(m_target.c_str(), &existing) == 0;
        if (replaces && !S_ISREG(existing.st_mode))
            return false;
        const std::string folder = NCore::File::parentPath(m_target);
        const std::string prefix =
            (folder.empty() ? std::string() : folder + "/") + "." + NCore::File::getFileName(m_target) + ".";
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 64; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
            const std::string name = prefix + suffix + ".pdf";
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return false;
            }
            if (replaces)
                (void)::fchmod(fd, existing.st_mode & 07777);
            ::close(fd);
            m_temp = name;
            return true;
        }
        return false;
    }
    const std::string& temporaryPath() const { return m_temp; }
    bool commit()
    {
        if (m_temp.empty() || std::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return false;
        m_temp.clear();
        return true;
    }

private:
    std::string m_target;
    std::string m_temp;
};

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
    auto size = MSizeParameter::Create("CustomPageSize", NCore::Point2D{210, 297});
    if (size) {
        size->setUseRatioValue(false);
        size->setUsePercentileValue(false);
        size->setIsPercentileValue(false);
        size->setIsRatioValue(false);
        (void)size->updateBoundaries(NCore::Rectangle{0, 0, 1000, 1000}, NCore::Rectangle{0, 0, 0, 0});
        size->setAbsoluteDefaultValue(NCore::Point2D{210, 297});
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
    const auto format = getPageFormat();
    const auto size = getCustomPageSize();
    if (format && size && parameter == format) {
        if (format->getValue() == CustomPageSizeName) {
            size->setIsEnabledValue(true);
        } else {
            size->setIsEnabledValue(false);
            const auto sizes = getPageFormatSizes();
            const auto entry = sizes ? sizes->getItem(format->getCurrentIndex()) : nullptr;
            if (entry)
                size->setValue(entry->getValue());
        }
    }
    return true;
}

std::string CPrintFileImageComposition::withPdfExtension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return path + ".pdf";
    return path.substr(0, dot) + ".pdf";
}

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

std::string CPrintFileImageComposition::getOutputName() const
{
    return getPrivateCPrintFileImageComposition()->OutputName;
}

bool CPrintFileImageComposition::doExecute(const TaskShared& task)
{
    QPrinter* printer = ensurePrinter();
    const auto output = getOutputFile();
    // A path stored on another system (a drive letter, a network share) names no file here: writing it as
    // it stands would make a file of that name in whatever folder the program runs in.
    const std::string entered = output ? NCore::File::toSystemPath(output->getValue()) : std::string();
    if (entered.empty() || NCore::File::isForeignPath(output->getValue())) {
        if (task)
            task->addError("Please provide a valid output file path.");
        releasePrinter();
        return false;
    }
    const auto composition = getComposition();
    if (!composition) {
        releasePrinter();
        return false;
    }
    if (composition->computeCompositionFrameCount() == 0) {
        if (task)
            task->addError("The composition has no frames to export.");
        releasePrinter();
        return false;
    }
    const std::string path = withPdfExtension(entered);
    output->setValue(path);
    const std::string target = resolveOutputPath(output->getAbsoluteValue());
    if (target.empty()) {
        if (task)
            task->addError("Please provide a valid output file path.");
        releasePrinter();
        return false;
    }
    const NCore::Point2D paper = getPaperSize();
    // Matched exactly: Qt would snap a size it finds near one of its own (even one of no area) to that.
    const QPageSize pageSize(QSizeF(paper.x, paper.y), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    if (!(paper.x > 0.0) || !(paper.y > 0.0) || !pageSize.isValid() || !printer->setPageSize(pageSize)) {
        if (task)
            task->addError("The page size " + NImage::toFixedString(static_cast<float>(paper.x), 1) + " x " +
                           NImage::toFixedString(static_cast<float>(paper.y), 1) +
                           " mm is not a size of paper.");
        releasePrinter();
        return false;
    }
    (void)NCore::File::createParentDir(target);
    getPrivateCPrintFileImageComposition()->OutputName = target;
    PdfOutputFile file(target);
    if (!file.create()) {
        if (task)
            task->addError(couldNotWrite(target));
        releasePrinter();
        return false;
    }
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.temporaryPath()));
    bool written = CAbstractPrintImageComposition::doExecute(task);
    if (written && !file.commit()) {
        if (task)
            task->addError(couldNotWrite(target));
        written = false;
    }
    return written;
}

} // namespace NProcess
