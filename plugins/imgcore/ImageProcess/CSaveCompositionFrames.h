#pragma once

#include "Command/CProcessComposition.h"
#include "Command/CommandPreferences.h"
#include "ImageOperation/PageRangeFollower.h"
#include "Media/ExportHold.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MRangeParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace NImage {
class FrameFileWriter;
}

namespace NProcess {

// Registered by hand, each below its group, so the list is not the class's field list.
#define CSaveCompositionFrames_MEMBERS(F, C)                                                                 \
    F(C, OBJECT, Range, MGroupParameter)                                                                     \
    F(C, OBJECT, PageRangeType, MStringChoiceParameter)                                                      \
    F(C, OBJECT, PageRange, MRangeParameter)                                                                 \
    F(C, OBJECT, Output, MGroupParameter)                                                                    \
    F(C, OBJECT, OutputDir, MDirectoryParameter)                                                             \
    F(C, OBJECT, OutputFormat, MStringChoiceParameter)                                                       \
    F(C, OBJECT, BitDepth, MStringChoiceParameter)                                                           \
    F(C, OBJECT, NamingMethod, MStringChoiceParameter)                                                       \
    F(C, OBJECT, CustomName, MStringParameter)                                                               \
    F(C, OBJECT, SeparateDirs, MBooleanParameter)                                                            \
    F(C, OBJECT, SizeGroup, MGroupParameter)                                                                 \
    F(C, OBJECT, ResizeMethod, MStringChoiceParameter)                                                       \
    F(C, OBJECT, CustomScale, MDoubleParameter)                                                              \
    F(C, OBJECT, CustomSize, MSizeParameter)                                                                 \
    F(C, OBJECT, Options, MGroupParameter)                                                                   \
    F(C, OBJECT, ProcessingThreads, MIntegerParameter)                                                       \
    F(C, OBJECT, Overwrite, MBooleanParameter)                                                               \
    F(C, OBJECT, NoEffects, MBooleanParameter)

// "Export Image Sequence": writes all frames, the selected frame or a range of frames of a document
// composition as image files, one per frame, on the workers of the composition process the command keeps
// between runs. Each frame is composed, resized and saved (OComposeCompositionFrame, OImageResize,
// MSaveImageCompositionFrame); the operations of a run get copies of the settings, so the dialog may edit
// the command while the workers export. A second export while one runs is refused. The files are written
// by a writer of the run (FrameFileWriter) beside the composing of the next frames; the run ends once the
// last file is written, and the frames whose files failed are told then, each with its reason.
//
// The folder, format and depth of the export last started are remembered in the user's preferences: an
// export whose folder, format and depth the user has not chosen yet (a new composition's, in this run of
// the program or a later one) is offered them when its dialog opens.
//
// The command runs on the thread that executes commands; its run ends on the process thread.
class CSaveCompositionFrames : public CProcessComposition
{
    ZAVREK_CLASS(CSaveCompositionFrames, CProcessComposition, ZAVREK_NO_FIELDS,
                 CSaveCompositionFrames_MEMBERS(ZAVREK_PRIVATE_MEMBER, CSaveCompositionFrames))

public:
    using ObjectShared = std::shared_ptr<NReflection::MObject>;

    CSaveCompositionFrames_MEMBERS(ZAVREK_FIELD_DECL, CSaveCompositionFrames)

        // False when the image file media type is not registered; the parameters of the range and the
        // output folder exist then.
        bool initialize() override;
    using CProcessComposition::initialize;

    // The folder offered: the chosen one, else the preference "CSaveCompositionFrames.OutputDir", else the
    // project's folder. Only absolute folders of this system count.
    virtual std::string getDefaultOutputDir() const;
    // The boundaries, default, value and enabled state of PageRange from the composition and the choice.
    // Without frames the range is (0, 0) throughout, as a new command has it: (1, 0) would be a range
    // whose start lies after its end. The command follows the composition from here on, so the stored
    // range always is the one the frames give and a saved project reads back as it was.
    void updatePageRange();
    // The output folder as the frames are written to it: the chosen one, else the one offered
    // (getDefaultOutputDir); absolute, a relative one taken below the project's folder; empty when there
    // is none.
    std::string getResolvedOutputDir() const;
    // Whether a run of this command is under way.
    bool isExporting() const { return m_exporting.load(); }

    bool doCompleted() override;

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doValidate(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
    bool handleChange(const ObjectShared& source, const ObjectShared& container, const std::string& key,
                      const ObjectShared& item) override;
    bool handleInsert(const ObjectShared& source, const ObjectShared& container, uint64_t position,
                      const std::string& key, const ObjectShared& item) override;
    bool handleRemove(const ObjectShared& source, const ObjectShared& container, const std::string& key,
                      const ObjectShared& item) override;

private:
    // Whether the change is one a composition tells its observers of; for the target's the range then
    // follows the frames.
    bool followFrames(const ObjectShared& source, const ObjectShared& item);
    NImage::PageRangeFollower::Binding pageRangeBinding();
    // The depth is offered for the formats that take 16 bits per channel.
    void followOutputFormat();
    void offerRememberedSettings();
    void rememberSettings(const std::string& folder);
    // Waits for the run's last files and tells the frames that could not be written to the run's task.
    void finishWriting();

    NCommand::OfferedSettings m_offered;

    std::atomic<bool> m_exporting{false};
    // The run's writer, task and hold, set before the run starts and taken at its end.
    std::mutex m_writingLock;
    std::shared_ptr<NImage::FrameFileWriter> m_writer;
    // What the run holds for its frames (the spare pictures its frames hand on to the next ones, the
    // canvases' stages held back, the frame a canvas handed over); the canvases' renders of whole frames at
    // full size wait while it lives.
    std::unique_ptr<NMedia::ExportHold> m_hold;
    std::weak_ptr<MTask> m_runTask;
    NImage::PageRangeFollower m_pageRange;
};

} // namespace NProcess
