#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageOperation.h"
#include "Process/MFileParameter.h"

namespace NImage {

using NProcess::MFileParameter;

#define OImageSave_PARAMETERS(P, BASE, C) P(C, OutputFile, MFileParameter, unset(), label("Output File"))

// Writes the image as it reached this place of the operation sequence to "OutputFile", 8 bits a channel in
// the format of the path's extension, and hands the same image on. The path may come from a project or a
// preset someone else wrote, so the operation writes only in runs that export or process, never in a
// preview (a render on the canvas, a thumbnail), and only to an absolute path of this system below an
// existing folder; what keeps it from writing is an error of the run.
class OImageSave : public MImageOperation
{
    ZAVREK_EFFECT_CLASS(OImageSave, MImageOperation, OImageSave_PARAMETERS)

public:
    // The path to write for the task, with separators of this system; empty, with the reason in why, when
    // the stored path cannot be written to.
    static std::string targetPath(const std::string& stored, std::string& why);

protected:
    bool doInitialize(const TaskShared& task) override;
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
