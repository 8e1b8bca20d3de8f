#pragma once

#include "Model/OComposeDocumentFrame.h"
#include "Process/MIntegerParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;
using NProcess::MStringChoiceParameter;

#define MComposeImageDocument_FIELDS(F, C)                                                                   \
    F(C, OBJECT, CompositionType, MStringChoiceParameter)                                                    \
    F(C, OBJECT, Opacity, MIntegerParameter)

// The compose operation of image documents: it draws the processed image of its document over the
// composition so far (the task's output), "over" compositing at its Opacity in percent. The first document
// of a composition frame is the composition itself and is left as it is. It runs on the workers of the
// renderer and of the export, reading only its parameters and changing only the task's output image.
class MComposeImageDocument : public NProcess::OComposeDocumentFrame
{
    ZAVREK_CLASS(MComposeImageDocument, NProcess::OComposeDocumentFrame, MComposeImageDocument_FIELDS)

public:
    bool initialize() override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
