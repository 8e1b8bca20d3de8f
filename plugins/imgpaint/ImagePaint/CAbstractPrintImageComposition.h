#pragma once

#include "Command/MModelCommand.h"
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

class MOperationTask;

// The printer of one command. A copy of the command starts without one and makes its own when it prints:
// two commands never hold the same printer, so neither can free one that the other still uses.
class PrinterSlot
{
public:
    PrinterSlot();
    ~PrinterSlot();
    PrinterSlot(const PrinterSlot&);
    PrinterSlot& operator=(const PrinterSlot&);

    QPrinter* get() const { return m_printer.get(); }
    void reset(std::unique_ptr<QPrinter> printer);

private:
    std::unique_ptr<QPrinter> m_printer;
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
// Runs on the GUI thread like every command; frames are composed in place, one page at a time.
class CAbstractPrintImageComposition : public NCommand::MModelCommand
{
    ZAVREK_CLASS(CAbstractPrintImageComposition, NCommand::MModelCommand, ZAVREK_NO_FIELDS,
                 CAbstractPrintImageComposition_MEMBERS(ZAVREK_PRIVATE_MEMBER, CAbstractPrintImageComposition)
                     PrinterSlot Printer;
                 // The size laid out on the page being printed, read once for both of its passes.
                 std::weak_ptr<NModel::MCompositionFrame> LaidOutFrame; uint64_t LaidOutWidth = 0;
                 uint64_t LaidOutHeight = 0;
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
    // The page loop; its failures are added to the task (the command's task, of whatever kind).
    virtual bool printPages(const TaskShared& task);

    QPrinter* getPrinter() const;
    // The command's printer, a high-resolution one made on first use.
    QPrinter* ensurePrinter();
    // Frees the printer; the next run makes a new one.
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

    // The painting of one page, in the printer's device pixels.
    std::shared_ptr<MOperationTask> createFrameTask(const std::shared_ptr<NModel::MCompositionFrame>& frame);
    bool drawFrameImage(QPainter& painter, const std::shared_ptr<MOperationTask>& task);
    bool paintFrame(QPainter& painter, const std::shared_ptr<MOperationTask>& task);
    bool setupPageTransform(QPainter& painter, const std::shared_ptr<NModel::MCompositionFrame>& frame,
                            bool centre);
    void computePageScale(double width, double height, double& horizontal, double& vertical);

    // The file named in the page loop's message when the printer cannot be written to: the printer's
    // output file; the export to PDF names its target, not the temporary file it writes first.
    virtual std::string getOutputName() const;
    // What a user is told when the output file could not be written.
    static std::string couldNotWrite(const std::string& file);
    // The error of a print that did not begin or end: the output file's, else the printer's.
    std::string printFailure() const;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doIsActive(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    // Sets the printer up and prints the pages, then frees the printer; false when nothing was printed.
    bool doExecute(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool handleChange(const ObjectShared& source, const ObjectShared& container, const std::string& key,
                      const ObjectShared& item) override;
    bool handleInsert(const ObjectShared& source, const ObjectShared& container, uint64_t position,
                      const std::string& key, const ObjectShared& item) override;
    bool handleRemove(const ObjectShared& source, const ObjectShared& container, const std::string& key,
                      const ObjectShared& item) override;

private:
    // The width and height of the frame's picture (its first image document frame at full size); false
    // without one.
    bool frameImageSize(const std::shared_ptr<NModel::MCompositionFrame>& frame, double& width,
                        double& height);
    // The printable width and height in device pixels.
    void printableSize(double& width, double& height) const;
    // Whether the change is one a composition tells its observers of; for the target's the range then
    // follows the frames.
    bool followFrames(const ObjectShared& source, const ObjectShared& item);

    // The composition whose changes the command is told of.
    std::weak_ptr<NReflection::MObject> m_observed;
    bool m_updatingRange = false;
};

} // namespace NProcess
