/*
 * Turns a composition and a set of page-setup parameters into a started print job. A run goes from
 * doExecute through selectPages, which settles the pages, and setupPrinter, which carries the
 * parameters to the QPrinter, to printPages, which begins a PrintJob and hands it to a
 * CPrintCompositionPages run. The private record holds what these steps share: the printer,
 * whether it refused the margins, the job and the run. setupPrinter has to come before printPages,
 * which reads the layout back from the printer. The page range is refreshed along the way, because
 * frames and selection can change between runs.
 */
#include "ImagePaint/CAbstractPrintImageComposition.h"

#include "Command/CommandTypeSupport.h"
#include "ImageModel/PageRangeChoice.h"
#include "ImagePaint/CPrintCompositionPages.h"
#include "ImagePaint/PrintJob.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MProgressIndicator.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace NProcess {

using namespace NReflection;

namespace {

// The item lists of the page-setup choices, one of each for the whole run (commands run on the GUI
// thread; the statics are made once all the same).
std::shared_ptr<MStringVector> choiceList(std::initializer_list<const char*> items)
{
    auto list = MStringVector::Create();
    for (const char* item : items)
        list->addItem(MString::Create(std::string(item)));
    list->setIsSerializable(false);
    return list;
}

// The order of the items matters: the chosen index is compared with NImage::PageRangeCurrent and
// NImage::PageRangeChosen, so a new item in between would shift their meaning.
const std::shared_ptr<MStringVector>& pageRangeTypes()
{
    static const auto list = choiceList({"All", "Current", "Range"});
    return list;
}

// Here the text matters as well as the order: doParameterChanged compares the value with "Custom
// Scale", and readPageLayout passes the text on as the scale mode. The initial index 1 is "Fit to
// Page".
const std::shared_ptr<MStringVector>& scaleTypes()
{
    static const auto list = choiceList({"Custom Scale", "Fit to Page", "Stretch to Page", "Fill Page"});
    return list;
}

const std::shared_ptr<MStringVector>& orientations()
{
    // Index 1 has to stay "Landscape": setupPrinter and readPrinterSettings translate between this
    // index and Qt's orientation.
    static const auto list = choiceList({"Portrait", "Landscape"});
    return list;
}

// Does nothing when there is no task or the task has no indicator.
void completeProgress(const std::shared_ptr<MTask>& task)
{
    if (const auto indicator = task ? task->getProgressIndicator() : nullptr)
        (void)indicator->setCompleted();
}

// One row of the table in definePageSetupFields: what createField needs to define the field, and
// the label put on it afterwards.
struct PageSetupField
{
    const char* name;
    const char* typeName;
    MFieldGetter getter;
    MFieldSetter setter;
    const char* label;
};

// Builds a row from one bare name: PageRange gives the string "PageRange" and the accessors
// private_getPageRange and private_setPageRange. A misspelt name therefore fails to compile
// instead of defining a wrong field.
#define ZAVREK_PAGE_SETUP_FIELD(Name, Type, Label)                                                           \
    PageSetupField                                                                                           \
    {                                                                                                        \
#Name, Type, &CAbstractPrintImageComposition::private_get##Name,                                     \
            &CAbstractPrintImageComposition::private_set##Name, Label                                        \
    }

} // namespace

ZAVREK_DEFINE_CLASS(CAbstractPrintImageComposition, "MModelCommand", ZAVREK_NO_FIELDS,
                    NCommand::labelType(type, "Print", "Print");
                    NCommand::decorateType(type, Attribute::UIIcon, "/icons/icons/printer.png");
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));)

ZAVREK_DEFINE_MEMBERS(CAbstractPrintImageComposition_MEMBERS, CAbstractPrintImageComposition)

void CAbstractPrintImageComposition::definePageSetupFields(const std::shared_ptr<MType>& type)
{
    // The rows below name their parameter types as strings, so the classes behind those names are
    // called up before the fields are created.
    MStringChoiceParameter::Class();
    MRangeParameter::Class();
    MDoubleParameter::Class();
    MBooleanParameter::Class();
    MRectangleParameter::Class();
    const PageSetupField fields[] = {
        ZAVREK_PAGE_SETUP_FIELD(PageRangeType, "MStringChoiceParameter", "Pages to Print"),
        ZAVREK_PAGE_SETUP_FIELD(PageRange, "MRangeParameter", "Pages"),
        ZAVREK_PAGE_SETUP_FIELD(ScaleType, "MStringChoiceParameter", "Scaling"),
        ZAVREK_PAGE_SETUP_FIELD(CustomScale, "MDoubleParameter", "Custom Scale"),
        ZAVREK_PAGE_SETUP_FIELD(PageOrientation, "MStringChoiceParameter", "Orientation"),
        ZAVREK_PAGE_SETUP_FIELD(AutoRotate, "MBooleanParameter", "Auto-rotate"),
        ZAVREK_PAGE_SETUP_FIELD(AutoCenter, "MBooleanParameter", "Auto-center"),
        ZAVREK_PAGE_SETUP_FIELD(Margins, "MRectangleParameter", "Margins (mm)"),
    };
    for (const auto& field : fields) {
        (void)MObjectFactory::createField(type, field.name, field.typeName, field.getter, field.setter);
        NCommand::labelField(type, field.name, field.label);
    }
}

#undef ZAVREK_PAGE_SETUP_FIELD

bool CAbstractPrintImageComposition::initialize()
{
    (void)NCommand::MModelCommand::initialize();
    // The range type and the range have to exist before updatePageRange, whose binding hands both
    // to the follower.
    setPageRangeType(MStringChoiceParameter::Create("PageRangeType", 0, pageRangeTypes(), nullptr));
    setPageRange(MRangeParameter::Create("PageRange", NCore::Point2D{0, 0}, NCore::Point2D{0, 0}, 1.0));
    updatePageRange();
    if (const auto range = getPageRange()) {
        (void)range->setDecimalsValue(0);
        // The range starts disabled because the type starts at "All"; doParameterChanged enables
        // it when the type becomes "Range".
        range->setIsEnabledValue(false);
    }
    setScaleType(MStringChoiceParameter::Create("ScaleType", 1, scaleTypes(), nullptr));
    setCustomScale(MDoubleParameter::Create("Scale", 100.0, 0.0, 100.0, 0.1, false));
    // Disabled for the same reason: the scaling starts at "Fit to Page", which takes no custom
    // scale.
    if (const auto scale = getCustomScale())
        scale->setIsEnabledValue(false);
    setPageOrientation(MStringChoiceParameter::Create("PageOrientation", 0, orientations(), nullptr));
    setAutoRotate(MBooleanParameter::Create("AutoRotate", true, std::string()));
    setAutoCenter(MBooleanParameter::Create("AutoCenter", true, std::string()));
    // The rectangle serves as four margins, not as a position and size: x is left, y is top, width
    // is right and height is bottom. setupPrinter and readPrinterSettings both keep to this order.
    setMargins(MRectangleParameter::Create("Margins", NCore::Rectangle{0, 0, 0, 0},
                                           NCore::Rectangle{0, 0, 0, 0}, NCore::Rectangle{100, 100, 100, 100},
                                           0.1));
    return true;
}

// Null until ensurePrinter has made a printer, and again after releasePrinter.
QPrinter* CAbstractPrintImageComposition::getPrinter() const
{
    return getPrivateCAbstractPrintImageComposition()->Printer.get().get();
}

// A printer that is already there is kept with the settings made on it; a new one is made just
// when the slot is empty.
QPrinter* CAbstractPrintImageComposition::ensurePrinter()
{
    auto& slot = getPrivateCAbstractPrintImageComposition()->Printer;
    if (!slot.get())
        slot.reset(std::make_shared<QPrinter>(QPrinter::HighResolution));
    return slot.get().get();
}

// Empties the command's own slot. By then printPages has passed the shared printer to the job it
// created.
void CAbstractPrintImageComposition::releasePrinter()
{
    getPrivateCAbstractPrintImageComposition()->Printer.reset();
}

// Null when the command has no target or the target is not a composition; the callers check for
// this.
std::shared_ptr<NModel::MDocumentComposition> CAbstractPrintImageComposition::getComposition() const
{
    return NModel::MDocumentComposition::Cast(getTarget());
}

NCommand::MModelCommand::ModelShared CAbstractPrintImageComposition::getModel() const
{
    const auto composition = getComposition();
    return composition ? composition->getModel() : nullptr;
}

// Gives the first composition frame among the context's items, so with several selected the order
// of the items decides. Null when the model, its context, the type or a matching item is missing.
std::shared_ptr<NModel::MCompositionFrame> CAbstractPrintImageComposition::getCurrentCompositionFrame() const
{
    const auto model = getModel();
    const auto context = model ? model->getContext() : nullptr;
    const auto type = MObjectFactory::Singleton()->getClass("MCompositionFrame");
    const auto items = context && type ? context->findContextItems(type) : nullptr;
    if (!items)
        return nullptr;
    for (const auto& item : items->getItems())
        if (auto frame = NModel::MCompositionFrame::Cast(item))
            return frame;
    return nullptr;
}

// Built anew for each call, so the follower works with the composition and parameters of that
// moment. The current frame is passed as a function and looked up when the follower asks for it;
// the function captures this command, so a binding must not outlive it.
NImage::PageRangeFollower::Binding CAbstractPrintImageComposition::pageRangeBinding()
{
    return {*this, getComposition(), getPageRange(), getPageRangeType(),
            [this] { return getCurrentCompositionFrame(); }};
}

void CAbstractPrintImageComposition::updatePageRange()
{
    m_pageRange.update(pageRangeBinding());
}

// True means the follower took the change as its own, and the three handlers below then skip the
// base class.
bool CAbstractPrintImageComposition::followFrames(const ObjectShared& source, const ObjectShared& item)
{
    return m_pageRange.follow(pageRangeBinding(), source, item);
}

// Told as an observer of a composition, the command has handled the change: the composition tells its own
// owners, and the command's owners are none of its business.
bool CAbstractPrintImageComposition::handleChange(const ObjectShared& source, const ObjectShared& container,
                                                  const std::string& key, const ObjectShared& item)
{
    return followFrames(source, item) || NCommand::MModelCommand::handleChange(source, container, key, item);
}

bool CAbstractPrintImageComposition::handleInsert(const ObjectShared& source, const ObjectShared& container,
                                                  uint64_t position, const std::string& key,
                                                  const ObjectShared& item)
{
    return followFrames(source, item) ||
           NCommand::MModelCommand::handleInsert(source, container, position, key, item);
}

bool CAbstractPrintImageComposition::handleRemove(const ObjectShared& source, const ObjectShared& container,
                                                  const std::string& key, const ObjectShared& item)
{
    return followFrames(source, item) || NCommand::MModelCommand::handleRemove(source, container, key, item);
}

// Settles the first and last page, both included. On false the contents of pages are not to be
// used: they may be unset or hold an empty span.
bool CAbstractPrintImageComposition::selectPages(const TaskShared& task, Pages& pages)
{
    const auto composition = getComposition();
    if (!composition)
        return false;
    updatePageRange();
    const auto kind = getPageRangeType();
    // "Current" without a selected frame has no page to stand for, so the run ends here with a
    // message of its own rather than with the one about an empty range.
    if (kind && kind->getCurrentIndex() == NImage::PageRangeCurrent && !getCurrentCompositionFrame()) {
        if (task)
            task->addError("No composition frame is selected to print.");
        return false;
    }
    const NImage::PageSpan requested = NImage::PageRangeFollower::requestedPages(getPageRange().get());
    // The count is a 64-bit number and the span works with int. Capping it first keeps the cast in
    // range: 3000000000 frames become 2000000000, where a bare cast to a 32-bit int could not hold
    // the value.
    const int frames =
        static_cast<int>(std::min<uint64_t>(composition->computeCompositionFrameCount(), 2000000000));
    const NImage::PageSpan within = NImage::PageRangeFollower::pagesWithin(requested, frames);
    pages.first = within.first;
    pages.last = within.last;
    if (within.isEmpty()) {
        // The message gives the span as requested, not the one cut to the composition, so the user
        // sees the numbers that were asked for beside the number of frames.
        if (task)
            task->addError("The pages to print select no page of the composition (" +
                           std::to_string(requested.first) + " to " + std::to_string(requested.last) +
                           " of " + std::to_string(frames) + ").");
        return false;
    }
    return true;
}

// The composition may have changed since the command was set up, so the range is brought up to
// date before the run.
bool CAbstractPrintImageComposition::doInitialize(const TaskShared&)
{
    updatePageRange();
    return true;
}

bool CAbstractPrintImageComposition::doIsActive(const TaskShared&)
{
    return getModel() && getComposition();
}

bool CAbstractPrintImageComposition::doValidate(const TaskShared& task)
{
    return doIsActive(task);
}

// Keeps the dependent parameters in step with the two choices. A parameter that is null or has no
// runnable is not handled.
bool CAbstractPrintImageComposition::doParameterChanged(const ParameterShared& parameter,
                                                        const ContextShared&)
{
    if (!parameter || !parameter->getRunnable())
        return false;
    if (parameter == getPageRangeType()) {
        updatePageRange();
        // The range can be edited for "Range" alone; for "All" and "Current" it is disabled.
        if (const auto range = getPageRange())
            range->setIsEnabledValue(getPageRangeType()->getCurrentIndex() == NImage::PageRangeChosen);
    } else if (parameter == getScaleType()) {
        if (const auto scale = getCustomScale())
            scale->setIsEnabledValue(getScaleType()->getValue() == "Custom Scale");
    }
    return true;
}

// Carries the page-setup parameters to the printer, making one if needed. False when there is no
// composition, or when "Current" is chosen and no frame is selected. Refused margins do not make
// it fail: they are remembered and reported by printPages.
bool CAbstractPrintImageComposition::setupPrinter()
{
    if (!getComposition())
        return false;
    const auto frame = getCurrentCompositionFrame();
    QPrinter* printer = ensurePrinter();
    // The printer is told to print all it receives, since selectPages has already chosen the
    // pages; a range left on the printer would be a second choice on top of that one.
    printer->setPrintRange(QPrinter::AllPages);
    updatePageRange();
    const auto kind = getPageRangeType();
    if (kind && kind->getCurrentIndex() == NImage::PageRangeCurrent && !frame)
        return false;
    const auto orientation = getPageOrientation();
    // Set before the margins, because Qt checks margins against the page layout in force, and the
    // orientation is part of that layout.
    printer->setPageOrientation(orientation && orientation->getCurrentIndex() == 1 ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    const auto margins = getMargins();
    const NCore::Rectangle mm = margins ? margins->getValue() : NCore::Rectangle{};
    // setPageMargins returns false for margins the layout cannot take. The answer is stored on
    // each set-up, so a refusal from an earlier run does not linger.
    getPrivateCAbstractPrintImageComposition()->MarginsRefused =
        !printer->setPageMargins(QMarginsF(mm.x, mm.y, mm.width, mm.height), QPageLayout::Millimeter);
    return true;
}

// The way back from setupPrinter: takes orientation and margins from the printer into the
// parameters, for settings changed on the printer itself. Without a printer nothing is read and
// the result is false.
bool CAbstractPrintImageComposition::readPrinterSettings()
{
    QPrinter* printer = getPrinter();
    if (!printer)
        return false;
    const QPageLayout layout = printer->pageLayout();
    if (const auto orientation = getPageOrientation())
        orientation->setCurrentIndex(layout.orientation() == QPageLayout::Landscape ? 1 : 0);
    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    if (const auto margins = getMargins())
        margins->setValue(NCore::Rectangle{mm.left(), mm.top(), mm.right(), mm.bottom()});
    return true;
}

// True means that printing has started, or that printPages found nothing to do, not that the pages
// are out: the job can still be running after the return, which is why isPrinting exists.
bool CAbstractPrintImageComposition::doExecute(const TaskShared& task)
{
    // Comes first, so that a refused run leaves the printer and the parameters as they are.
    if (refuseWhilePrinting(task))
        return false;
    Pages pages;
    bool started = false;
    if (selectPages(task, pages) && setupPrinter())
        started = printPages(task);
    else
        abortProgress(task);
    // The run prints on the printer it was given; the next one starts with a new printer.
    releasePrinter();
    return started;
}

// The slot keeps its job after the last page, so a job being there is not enough; it must also be
// unfinished.
bool CAbstractPrintImageComposition::isPrinting() const
{
    const auto& job = getPrivateCAbstractPrintImageComposition()->Job.get();
    return job && !job->isFinished();
}

// True means refused, so callers return at once.
bool CAbstractPrintImageComposition::refuseWhilePrinting(const TaskShared& task)
{
    if (!isPrinting())
        return false;
    if (task)
        task->addError("The pages of this composition are still being printed.");
    abortProgress(task);
    return true;
}

// Leaves the indicator alone when the task already has errors, and does nothing without a task or
// an indicator.
void CAbstractPrintImageComposition::abortProgress(const TaskShared& task)
{
    if (const auto indicator = task && !task->hasErrors() ? task->getProgressIndicator() : nullptr)
        (void)indicator->setAborted();
}

// Tells a missing composition, which gets a warning, from an empty one, whose progress is
// completed at once because there is nothing to print.
CAbstractPrintImageComposition::Frames CAbstractPrintImageComposition::checkFrames(const TaskShared& task)
{
    const auto composition = getComposition();
    if (!composition) {
        if (task)
            task->addWarning("No composition selected");
        return Frames::NoComposition;
    }
    if (composition->computeCompositionFrameCount() == 0) {
        completeProgress(task);
        return Frames::None;
    }
    return Frames::Some;
}

// Checks for itself that no job is running and which pages are chosen, and makes a printer if
// there is none, so it does not depend on doExecute for these. It does use the margin result that
// setupPrinter stored.
bool CAbstractPrintImageComposition::printPages(const TaskShared& task)
{
    if (refuseWhilePrinting(task))
        return false;
    (void)ensurePrinter();
    const Frames frames = checkFrames(task);
    if (frames != Frames::Some) {
        if (frames == Frames::NoComposition)
            abortProgress(task);
        // An empty composition counts as success, a missing one as failure.
        return frames == Frames::None;
    }
    auto* record = getPrivateCAbstractPrintImageComposition();
    const auto composition = getComposition();
    Pages pages;
    if (!selectPages(task, pages)) {
        abortProgress(task);
        return false;
    }
    const PageLayout layout = readPageLayout();
    // Written as "not greater than zero" so that a size that is not a number is refused along with
    // zero and negative ones. Margins of 600 and 500 on paper 1000 pixels wide leave -100 and end
    // here.
    if (record->MarginsRefused || !(layout.pageWidth > 0.0) || !(layout.pageHeight > 0.0)) {
        if (task)
            task->addError("The margins leave no room on the paper to print on.");
        abortProgress(task);
        return false;
    }
    const auto indicator = task ? task->getProgressIndicator() : nullptr;
    // Both ends are printed, hence the added one: pages 3 to 7 make 5 steps. The job is begun with
    // the same count.
    if (indicator)
        (void)indicator->initializeProgress(0, pages.last - pages.first + 1, 0);
    const auto printer = record->Printer.get();
    printer->setCreator(QStringLiteral("Zavrek TARNE"));
    const auto model = getModel();
    printer->setDocName(QString::fromStdString(model ? model->getNameValue() : std::string()));

    auto job = std::make_shared<PrintJob>(printer, layout, task);
    std::string failure;
    if (!job->begin(failure, pages.last - pages.first + 1)) {
        if (task)
            task->addError(failure);
        abortProgress(task);
        return false;
    }
    if (!record->Run.get()) {
        auto run = CPrintCompositionPages::Create();
        run->setTarget(composition);
        record->Run.reset(run);
    }
    // Stored before the start, so that isPrinting already knows the job if it is asked while the
    // run is starting.
    record->Job.reset(job);
    if (!record->Run.get()->start(task, job, pages.first, pages.last)) {
        // The job has been begun by now, so a run that does not start has to close it, marked as
        // unsuccessful.
        job->finish(false);
        abortProgress(task);
        return false;
    }
    return true;
}

// Makes a file name from the model's name. A slash would be read as a folder, so "Shop/Front" with
// ".pdf" gives "Shop_Front.pdf". An empty name, "." and ".." cannot name a file and become
// "Composition".
std::string CAbstractPrintImageComposition::getProjectFileName(const std::string& extension) const
{
    const auto model = getModel();
    std::string name = model ? model->getNameValue() : std::string();
    std::replace(name.begin(), name.end(), '/', '_');
    if (name.empty() || name == "." || name == "..")
        name = "Composition";
    return name + extension;
}

std::string CAbstractPrintImageComposition::couldNotWrite(const std::string& file)
{
    return "Could not write to " + file + ".\nMake sure the file is not open by another application.";
}

// An empty file name means there is no file to blame, so the message stays general.
std::string CAbstractPrintImageComposition::printFailure(const std::string& file)
{
    return file.empty() ? std::string("Could not print document.") : couldNotWrite(file);
}

// Sets the frame up for printing at full scale and not as a preview. The result is null if no task
// could be created.
std::shared_ptr<MOperationTask>
CAbstractPrintImageComposition::createFrameTask(const std::shared_ptr<NModel::MCompositionFrame>& frame)
{
    auto task = OComposeCompositionFrame::createTask(frame, true, nullptr);
    if (const auto context = task ? task->getOperationContext() : nullptr) {
        (void)context->setFrameScaleValue(1.0f);
        (void)context->setIsPreviewValue(false);
    }
    return task;
}

// Gathers the settings into one value, which printPages gives to the job and setupPageTransform
// applies directly. A missing scale parameter leaves the layout's own default, while a missing
// rotate or centre parameter counts as off.
PageLayout CAbstractPrintImageComposition::readPageLayout() const
{
    PageLayout layout;
    if (const auto mode = getScaleType())
        layout.scaleMode = mode->getValue();
    if (const auto custom = getCustomScale())
        layout.customScale = custom->getValue();
    const auto rotate = getAutoRotate();
    layout.autoRotate = rotate && rotate->getValue();
    const auto centre = getAutoCenter();
    layout.autoCenter = centre && centre->getValue();
    QPrinter* printer = getPrinter();
    // Read from the printer and not from the parameter, so it agrees with the paper size measured
    // below; without a printer, portrait is assumed.
    layout.portrait = !printer || printer->pageLayout().orientation() == QPageLayout::Portrait;
    printableSize(layout.pageWidth, layout.pageHeight);
    return layout;
}

// The paper less its margins, both in device pixels at the printer's resolution: 5000 wide with
// margins of 100 and 200 leaves 4700. Without a printer both sides are 0. Margins larger than the
// paper give a negative side, which printPages refuses.
void CAbstractPrintImageComposition::printableSize(double& width, double& height) const
{
    width = 0.0;
    height = 0.0;
    QPrinter* printer = getPrinter();
    if (!printer)
        return;
    const QMargins margins = printer->pageLayout().marginsPixels(printer->resolution());
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    width = paper.width() - (margins.left() + margins.right());
    height = paper.height() - (margins.top() + margins.bottom());
}

// False when the frame's image size cannot be found, and the painter is then left as it was. The
// caller's centre flag is passed beside the layout, which has its own autoCenter.
bool CAbstractPrintImageComposition::setupPageTransform(
    QPainter& painter, const std::shared_ptr<NModel::MCompositionFrame>& frame, bool centre)
{
    double w = 0.0;
    double h = 0.0;
    if (!PrintJob::frameImageSize(frame, w, h))
        return false;
    readPageLayout().apply(painter, w, h, centre);
    return true;
}

} // namespace NProcess
