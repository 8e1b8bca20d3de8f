#pragma once

#include "Command/MModelCommand.h"
#include "ImageOperation/PageRangeFollower.h"
#include "ImagePaint/PageLayout.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MRangeParameter.h"
#include "Process/MRectangleParameter.h"
#include "Process/MStringChoiceParameter.h"

#include <memory>
#include <string>

class QPainter;
class QPrinter;

namespace NModel {
class MCompositionFrame;
class MDocumentComposition;
} // namespace NModel

namespace NProcess {

class CPrintCompositionPages;
class MOperationTask;
class PrintJob;

// Something a command holds for itself alone: a copy of the command starts without it and makes its own,
// so that two commands never share a printer or a print run, and neither can end what the other still uses.
template <class T> class OwnSlot
{
public:
    OwnSlot() = default;
    OwnSlot(const OwnSlot&) {}
    OwnSlot& operator=(const OwnSlot&) { return *this; }

    const std::shared_ptr<T>& get() const { return m_value; }
    void reset(std::shared_ptr<T> value = nullptr) { m_value = std::move(value); }

private:
    std::shared_ptr<T> m_value;
};

// Registered by each concrete command after its own fields, with these accessors.
#define CAbstractPrintImageComposition_MEMBERS(F, C)                                                         \
    F(C, OBJECT, PageRangeType, MStringChoiceParameter)                                                      \
    F(C, OBJECT, PageRange, MRangeParameter)                                                                 \
    F(C, OBJECT, ScaleType, MStringChoiceParameter)                                                          \
    F(C, OBJECT, CustomScale, MDoubleParameter)                                                              \
    F(C, OBJECT, PageOrientation, MStringChoiceParameter)                                                    \
    F(C, OBJECT, AutoRotate, MBooleanParameter)                                                              \
    F(C, OBJECT, AutoCenter, MBooleanParameter)                                                              \
    F(C, OBJECT, Margins, MRectangleParameter)

// The base of the commands that put the frames of a document composition on paper, one frame per page in
// frame order, through the command's own printer and one painter: the print command and the export to
// PDF, which differ in how they set the printer up. It keeps the page set-up both share (the pages, the
// scaling, the orientation, auto-rotation and centring, the margins in millimetres) and lays out and
// paints the pages.
//
// Each page is composed at full resolution by a task of its own and drawn in two passes on the same
// painter: pass 0 composes the frame's picture and draws it, pass 1 runs the frame's operations again with
// the painter and the printer in the task's context, so that what paints in that pass draws straight onto
// the page at the printer's resolution. Both passes draw under one page transform.
//
// The command is set up, checked and started on the thread that runs commands; the pages are printed in
// the background (a print job on the one worker of a composition process, reading a snapshot of the
// composition), with the progress, the time left and the cancel of the task's progress indicator.
class CAbstractPrintImageComposition : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CAbstractPrintImageComposition, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 CAbstractPrintImageComposition_MEMBERS(ZAVREK_PRIVATE_MEMBER, CAbstractPrintImageComposition)
                     OwnSlot<QPrinter>
                         Printer;
                 OwnSlot<PrintJob> Job; OwnSlot<CPrintCompositionPages> Run;
                 // Margins that the paper has no room for, refused by the printer when it was set up.
                 bool MarginsRefused = false;)

public:
    using ObjectShared = std::shared_ptr<NReflection::MObject>;
    CAbstractPrintImageComposition_MEMBERS(ZAVREK_FIELD_DECL, CAbstractPrintImageComposition)

        // The first and last page to print, 1-based, as the page range selects them.
        struct Pages
    {
        int first = 0;
        int last = 0;
    };

    // Registers the eight page-setup fields with a concrete command's type, labelled, in their order.
    static void definePageSetupFields(const std::shared_ptr<NReflection::MType>& type);

    bool initialize() override;
    using NCommand::MModelCommand::initialize;

    // Printer to parameters, after the user has changed the printer in a dialog.
    virtual bool readPrinterSettings();
    // Parameters to printer, before the pages are printed; false for "Current" without a current frame.
    virtual bool setupPrinter();
    // Starts the page loop in the background; false, with the reason added to the task and the progress
    // ended, when it did not start. A run without frames to print completes at once and answers true.
    virtual bool printPages(const TaskShared& task);
    // Whether a run of this command is printing: its pages are being printed, or its end is not yet told.
    bool isPrinting() const;

    QPrinter* getPrinter() const;
    // The command's printer, a high-resolution one made on first use.
    QPrinter* ensurePrinter();
    // Lets go of the printer; the next run makes a new one. A run under way keeps the one it prints on.
    void releasePrinter();

    std::shared_ptr<NModel::MDocumentComposition> getComposition() const;
    ModelShared getModel() const;
    std::shared_ptr<NModel::MCompositionFrame> getCurrentCompositionFrame() const;
    // Brings the boundaries of the page range, and its value for "All" and "Current", up to date with the
    // composition.
    void updatePageRange();
    // The pages to print, the last one held to the composition's frames; false, with the reason added to
    // the task, when they select no page ("Current" without a current frame, an empty or reversed range).
    bool selectPages(const TaskShared& task, Pages& pages);

    // Whether there is a composition with frames to print: without a composition a warning is added, and
    // without frames the progress is completed (nothing to print is no failure).
    enum class Frames { NoComposition, None, Some };
    Frames checkFrames(const TaskShared& task);
    // While a run prints, a new one is refused with a message and its progress ended: true then.
    bool refuseWhilePrinting(const TaskShared& task);
    // Ends the task's progress of a run that did not start, so that its progress window goes. An error
    // given to the task has ended it already, and it is not ended twice.
    static void abortProgress(const TaskShared& task);

    // The layout of the pages as the parameters and the printer give it now.
    PageLayout readPageLayout() const;
    // The task that composes one frame for its page, at full size.
    static std::shared_ptr<MOperationTask>
    createFrameTask(const std::shared_ptr<NModel::MCompositionFrame>& frame);
    bool setupPageTransform(QPainter& painter, const std::shared_ptr<NModel::MCompositionFrame>& frame,
                            bool centre);

    // The project's name as the name of a file with that extension, for a file the user has not named yet.
    std::string getProjectFileName(const std::string& extension) const;

    // What a user is told when the output file could not be written.
    static std::string couldNotWrite(const std::string& file);
    // The error of a print that did not begin or end: the output file's when there is one (the file the
    // user named, not the temporary file written first), else the printer's.
    static std::string printFailure(const std::string& file);

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // Sets the printer up and starts printing the pages; the printer goes with the run. False when
    // nothing was started.
    bool doExecute(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool handleChange(const ObjectShared& source, const ObjectShared& container, const std::string& key,
                      const ObjectShared& item) override;
    bool handleInsert(const ObjectShared& source, const ObjectShared& container, uint64_t position,
                      const std::string& key, const ObjectShared& item) override;
    bool handleRemove(const ObjectShared& source, const ObjectShared& container, const std::string& key,
                      const ObjectShared& item) override;

private:
    // The printable width and height in device pixels.
    void printableSize(double& width, double& height) const;
    // Whether the change is one a composition tells its observers of; for the target's the range then
    // follows the frames.
    bool followFrames(const ObjectShared& source, const ObjectShared& item);
    NImage::PageRangeFollower::Binding pageRangeBinding();

    NImage::PageRangeFollower m_pageRange;
};

} // namespace NProcess
