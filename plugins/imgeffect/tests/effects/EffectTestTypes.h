#pragma once

// What the effect tests stand on: the effects package defined as at start-up, before and after the image
// core's document model, and small helpers to run one operation on one picture.

#include "ImageTestProject.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"
#include "Process/MOperationTask.h"

#include <functional>
#include <string>
#include <vector>

namespace EffectTest {

using NMedia::MImage;
using NMedia::ToolkitImage;

// Every type the effects package files, in its order.
std::vector<std::string> packageTypes();
// What the package manager was told while the effects package defined its types before the image core's.
const std::vector<std::string>& messagesBeforeImageCore();

// A picture of width x height x channels whose sample at (x, y) of channel c is value(x, y, c).
MImage::Shared makeImage(int width, int height, int channels,
                         const std::function<float(int x, int y, int c)>& value);
ToolkitImage& pixelsOf(const MImage::Shared& image);

// A task that runs the operation on the image, at pass 0, with an operation context of the operation that
// is a preview or not.
NProcess::MOperationTask::Shared operationTask(const NProcess::MOperation::Shared& operation,
                                               const MImage::Shared& image, bool preview = false);

std::string errorsOf(const NProcess::MTask::Shared& task);

} // namespace EffectTest
