#pragma once

// What the tests of image operations share to run one operation on one picture: pictures made in code, and
// a task of the operation with the picture as its input, at one pass, as the task engine makes it.

#include "Core/PixelRect.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentFrame.h"
#include "Model/MFrameStageCache.h"
#include "Process/MOperation.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ImageOperationTest {

using NMedia::MImage;
using NMedia::ToolkitImage;

// A picture of width x height x channels whose sample at (x, y) of channel c is value(x, y, c).
MImage::Shared makeImage(int width, int height, int channels,
                         const std::function<float(int x, int y, int c)>& value);
// The same with every sample at the value.
MImage::Shared makeImage(int width, int height, int channels, float value);
// A picture with a copy of the pixels.
MImage::Shared imageOf(const ToolkitImage& pixels);
ToolkitImage& pixelsOf(const MImage::Shared& image);

// How the task and its operation context are made; by default a context of the operation alone, at pass 0,
// with a controller that never interrupts.
struct TaskSettings
{
    std::shared_ptr<NModel::MDocumentFrame> frame;
    // Left unset in the context when not given.
    std::optional<bool> preview;
    // None at all when 0.
    float frameScale = 0.0f;
    uint64_t pass = 0;
    NProcess::MTaskController::Shared controller;
};

// A task that runs the operation with the picture as its input (none for an empty one).
NProcess::MOperationTask::Shared operationTask(const NProcess::MOperation::Shared& operation,
                                               const MImage::Shared& image,
                                               const TaskSettings& settings = TaskSettings());

// The task's errors, a line each.
std::string errorsOf(const NProcess::MTask::Shared& task);

// The frame composed as a preview at the scale, of the part (the whole frame for an empty one), through the
// stage cache's staging when one is given; nothing when the run fails.
MImage::Shared composedFrame(const NModel::MCompositionFrame::Shared& frame, float scale,
                             const NCore::PixelRect& part = NCore::PixelRect(),
                             const NModel::MFrameStageCache::Staging& staging = {});

} // namespace ImageOperationTest
