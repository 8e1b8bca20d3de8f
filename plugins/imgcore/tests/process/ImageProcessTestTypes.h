#pragma once

// What the image processing tests stand on: the document model's and the processing plug-in's packages
// defined as at start-up, the object layers of the object plug-in as stand-ins, the image project of the
// image plug-in tests, and small helpers to run one operation on one picture.

#include "Core/ValueTypes.h"
#include "ImageLayerStandIns.h"
#include "ImageOperationTasks.h"
#include "ImageTestProject.h"

#include <functional>
#include <string>

namespace ImageProcessTest {

using namespace ImageModelTest;
using ImageOperationTest::errorsOf;
using ImageOperationTest::imageOf;
using ImageOperationTest::makeImage;
using ImageOperationTest::pixelsOf;
using NMedia::MImage;
using NMedia::ToolkitImage;

// A picture of width x height with every value of channel c set to value(c).
MImage::Shared makeImage(int width, int height, int channels, const std::function<float(int)>& value);
// The recorded width and height.
NCore::Point2D sizeOf(const MImage::Shared& image);

// A task that runs the operation on the image, the image being its input (none for an empty one), with
// an operation context of the document frame (may be empty) at pass 0.
NProcess::MOperationTask::Shared
operationTask(const NProcess::MOperation::Shared& operation, const MImage::Shared& image,
              const std::shared_ptr<NModel::MDocumentFrame>& frame = nullptr);

// Initialises the runnable for the task, as a task does before it runs it.
bool initializeFor(const std::shared_ptr<NProcess::MRunnable>& runnable, const NProcess::MTask::Shared& task);

// Imports the picture files into the project's media library and places a document for each in the
// composition's image assembly, as the import command does; false when one did not come in.
bool importPictures(const ImageProject& project, const std::vector<std::string>& paths);
// The same for picture folders, one document of a frame per picture for each.
bool importFolders(const ImageProject& project, const std::vector<std::string>& paths);

} // namespace ImageProcessTest
