#pragma once

#include "Core/MessageLog.h"
#include "Media/MMediaDocument.h"
#include "Process/MBooleanParameter.h"
#include "Process/MCompositionOperation.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"

#include <memory>
#include <string>

namespace NImage {

class FrameFileWriter;

using NProcess::MBooleanParameter;
using NProcess::MDirectoryParameter;
using NProcess::MFileParameter;
using NProcess::MStringChoiceParameter;
using NProcess::MStringParameter;

#define MSaveImageCompositionFrame_FIELDS(F, C)                                                              \
    F(C, OBJECT, OutputFile, MFileParameter)                                                                 \
    F(C, OBJECT, OutputDir, MDirectoryParameter)                                                             \
    F(C, OBJECT, OutputFormat, MStringChoiceParameter)                                                       \
    F(C, OBJECT, BitDepth, MStringChoiceParameter)                                                           \
    F(C, OBJECT, NamingMethod, MStringChoiceParameter)                                                       \
    F(C, OBJECT, CustomName, MStringParameter)                                                               \
    F(C, OBJECT, SeparateDirs, MBooleanParameter)                                                            \
    F(C, OBJECT, Overwrite, MBooleanParameter)

// Writes the composed image of one composition frame to an image file, in pass 1 of the frame's processing.
// The file is named by a custom text and the frame number, by the frame's document, or by the media of its
// image layers, in the chosen folder (or in a folder per document), format and sample width; without
// Overwrite the first free name is taken ("Beach", "Beach_1", ...) and reserved at once, so that workers
// saving frames of the same name at the same time never write one file.
//
// Names come from the project: each piece is made a plain file name, and a path that would leave the
// output folder is refused. It runs on the export's workers, reading only its parameters and its task.
class MSaveImageCompositionFrame : public NProcess::MCompositionOperation
{
    ZAVREK_CLASS(MSaveImageCompositionFrame, NProcess::MCompositionOperation,
                 MSaveImageCompositionFrame_FIELDS)

public:
    static const char* const NamingMethods;
    static constexpr const char* EmptyPathError =
        "Cannot save image to file. The specified empty path is empty.";
    static constexpr const char* SaveError = "Cannot save image to file.";

    // False when the image file media type is not registered; only OutputDir exists then.
    bool initialize() override;
    // Pass 1 only.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;

    // The path of the frame's file, reserved (made empty) when it is a new unique name; empty when no path
    // can be built. reserved tells whether this call made the file. When a path was named but its folder or
    // its file cannot be made, the log says why.
    std::string getOutputFilePath(const TaskShared& task, bool* reserved = nullptr,
                                  NCore::MessageLog* log = nullptr);
    // A file name from the media of the document's image layers (an image file's stem, or the stem of the
    // folder's frame-th file); empty when they give none.
    static std::string getMediaName(const NMedia::MMediaDocument::Shared& document, int frame);
    // The chosen format's extension, ".jpg" when none is chosen.
    std::string getOutputExtension(const TaskShared& task) const;
    // The writer that takes the frames of a run, set before the run starts; without one each frame is
    // written before its task ends, with its failure among the task's errors.
    void setFrameWriter(std::shared_ptr<FrameFileWriter> writer) { m_writer = std::move(writer); }

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;

private:
    std::shared_ptr<FrameFileWriter> m_writer;
};

} // namespace NImage
