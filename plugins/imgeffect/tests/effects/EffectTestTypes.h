#pragma once

// What the effect tests stand on: the effects package defined as at start-up, before and after the image
// core's document model, and small helpers to run one operation on one picture.

#include "ImageOperationTasks.h"
#include "ImageTestProject.h"

#include <string>
#include <vector>

namespace EffectTest {

using ImageOperationTest::errorsOf;
using ImageOperationTest::makeImage;
using ImageOperationTest::pixelsOf;
using NMedia::MImage;
using NMedia::ToolkitImage;

// Every type the effects package files, in its order.
std::vector<std::string> packageTypes();
// What the package manager was told while the effects package defined its types before the image core's.
const std::vector<std::string>& messagesBeforeImageCore();

// A task that runs the operation on the image, at pass 0, with an operation context of the operation that
// is a preview or not.
NProcess::MOperationTask::Shared operationTask(const NProcess::MOperation::Shared& operation,
                                               const MImage::Shared& image, bool preview = false);

} // namespace EffectTest
