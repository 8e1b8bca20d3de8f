#pragma once

// What the effect algorithm tests stand on: the packages of the image core and of the effects defined as at
// start-up (model, processing, the stand-ins of the object layers, then the effects), effects made by type
// name, pictures of known content, and runs of an effect alone or of an operation sequence on workers of the
// task engine.

#include "ImageOperationTasks.h"
#include "Process/MOperation.h"
#include "Process/MOperationTask.h"
#include "Process/MTaskController.h"
#include "Process/TaskControl.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NImage {
class EffectFrame;
} // namespace NImage

namespace EffectTest {

using ImageOperationTest::imageOf;
using ImageOperationTest::pixelsOf;
using NMedia::MImage;
using NMedia::ToolkitImage;

// A new effect of the registered type, initialised as the effects library makes it.
NProcess::MOperation::Shared createEffect(const std::string& typeName);
template <class T> std::shared_ptr<T> create(const std::string& typeName)
{
    return std::dynamic_pointer_cast<T>(createEffect(typeName));
}

// A picture of width x height, value(x, y, c) at every sample.
ToolkitImage picture(int width, int height, int channels, const std::function<float(int, int, int)>& value);
ToolkitImage flat(int width, int height, int channels, float value);

// A task of the operation on the picture at pass 0, with a controller and an operation context.
NProcess::MOperationTask::Shared taskFor(const NProcess::MOperation::Shared& operation,
                                         const MImage::Shared& image);

struct Run
{
    bool result = false;
    ToolkitImage pixels;
    std::vector<std::string> errors;
};

// Runs the operation on a copy of the pixels, as the task engine does (initialise, then execute).
Run runEffect(const NProcess::MOperation::Shared& operation, const ToolkitImage& pixels);
// The same, the task's controller told to abort once the effect has polled it `after` times.
Run runInterrupted(const NProcess::MOperation::Shared& operation, const ToolkitImage& pixels, int after);

// Runs a sequence of the operations on each picture, one task a picture, on that many worker threads of
// the task engine; the pictures come back in order.
std::vector<ToolkitImage> runOnWorkers(const std::vector<NProcess::MOperation::Shared>& operations,
                                       const std::vector<ToolkitImage>& pictures, int workers);

// The largest absolute difference between two pictures of equal sides; infinite for other sides.
double largestDifference(const ToolkitImage& a, const ToolkitImage& b);
// Whether any sample is infinite or not a number.
bool hasNonFinite(const ToolkitImage& image);

// The body run in an effect frame of no task on a picture of the sides given, of which nothing but its
// sides matters, for the frame's passes and helpers alone; fails the test when the body answers false.
void inFrame(int width, int height, const std::function<bool(NImage::EffectFrame&)>& body);
// Whether the n samples are the same to the bit (any not-a-number matching any other).
bool sameSamples(const float* a, const float* b, std::size_t n);

// A controller that answers "abort" from the given poll on.
class CountingController : public NProcess::MTaskController
{
    ZAVREK_CLASS(CountingController, NProcess::MTaskController, ZAVREK_NO_FIELDS)

public:
    int abortAt = -1;
    int polls = 0;
    NProcess::TaskControl fetchControl() override;
};

} // namespace EffectTest
