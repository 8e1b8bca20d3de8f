#pragma once

#include "ImageOperation/MImageTransform.h"
#include "Process/MSizeParameter.h"

namespace NImage {

using NProcess::MSizeParameter;

#define OImageCanvasResize_FIELDS(F, C) F(C, OBJECT, Size, MSizeParameter)

// "Canvas Size": the transform that sets the size of an image document's canvas. It changes no pixels:
// an edit of its Size writes the new width and height into the document's canvas and empties the canvas's
// image, so that the following frames start from a blank canvas of the new size, on which the object layers
// draw at their own places. The size stays between 1 x 1 and 10000 x 10000 pixels.
class OImageCanvasResize : public MImageTransform
{
    ZAVREK_CLASS(OImageCanvasResize, MImageTransform, OImageCanvasResize_FIELDS)

public:
    static constexpr double MaximumSide = 10000.0;

    bool initialize() override;

    // The canvas of the document of the context's document frame; empty when any link is missing.
    static std::shared_ptr<NReflection::MCompound> findCanvas(const ContextShared& context);
    // The canvas's size is its frames' size: a run of a part reads that part alone.
    bool inputRegion(const TaskShared& task, const NCore::PixelRect& output, const NCore::PixelRect& frame,
                     NCore::PixelRect& input) override;

protected:
    // Makes the Size of the canvas the task's document has, when the operation has none yet.
    bool doInitialize(const TaskShared& task) override;
    // Only tells whether the task was told to stop.
    bool doExecute(const TaskShared& task) override;
    // Writes the edited size into the canvas, called on the thread that edits the model.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;
};

} // namespace NImage
