#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "Media/MImage.h"
#include "Process/MOperation.h"

#include <functional>

namespace NModel {
class MDocumentFrame;
}

namespace NImage {

// The root of every image operation of the image plug-ins: filters, object layers, canvas transforms and
// thumbnails. Its type is tied both ways to "MImageDocument", so that an image document and the operations
// meant for it find each other by type.
//
// The bases here are one shared library that every image plug-in deriving from them links, so a class of
// one plug-in and a class of another stand on the same bases: the same registered type of each name (the
// image core's package files them), and the same run-time type information, so that the language's casts
// agree across the plug-ins as the type's own test (MType::is) does.
class ZAVREK_IMAGE_OPERATION_EXPORT MImageOperation : public NProcess::MOperation
{
    ZAVREK_CLASS(MImageOperation, NProcess::MOperation, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

    // The document frame of the task's operation context; empty without one.
    static std::shared_ptr<NModel::MDocumentFrame> getDocumentFrame(const TaskShared& task);
    // The task's input image. A task without input gets the frame's data at the context's frame scale (1
    // without one) as its input first. Empty when the input is no image.
    static NMedia::MImage::Shared getInputImage(const TaskShared& task);
    // The working image, changed in place by the operations of the task: the task's output, which starts as
    // its input image itself. An image that belongs to a model object (a canvas's fixed image, a field of
    // a medium) is never changed: the task's output becomes a copy of it, made on the first request.
    static NMedia::MImage::Shared getOutputImage(const TaskShared& task);

    // Which pass the task draws and for what. A task without an operation context draws the normal pass
    // of a full render, as a frame renderer's first pass does.
    static bool isNormalPass(const TaskShared& task);
    static bool isOverlayPass(const TaskShared& task);
    static bool isPreview(const TaskShared& task);
    // The frame is a small preview in a widget.
    static bool isPreviewWidget(const TaskShared& task);

    // Whether the image belongs to a model object (a canvas's fixed image, a field of a medium) rather than
    // to a run: what holds it, past the lists it lies in, is no task.
    static bool isKeptElsewhere(const NMedia::MImage::Shared& image);
    // A new image with its own pixels and the sizes, path and colour space of the source; empty for an
    // empty source. The allocation failure of a large picture reaches the caller.
    static NMedia::MImage::Shared copyImage(const NMedia::MImage::Shared& source);

    // What a preview run in the context would read of files, as work for another thread to start before
    // the run, so that the run finds it done or under way instead of beginning it: read from the model on
    // the thread that edits it, the work itself touches no object of the model and reads what the run reads,
    // no more. Empty where there is nothing to read ahead (the base).
    virtual std::function<void()> readAhead(const std::shared_ptr<NProcess::MOperationContext>& context);
};

} // namespace NImage
