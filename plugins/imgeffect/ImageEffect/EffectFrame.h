#pragma once

// The frame every effect body of the plug-in runs in, on a worker thread of the renderer or of the export:
// the task's output image changed in place, the parameters read once for the task's operation context,
// sizes in percent of the image turned into pixels, and nothing thrown past the task.
//
//   bool OImageExample::doExecute(const TaskShared& task)
//   {
//       return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
//           const Params p = readParameters(task);
//           if (isInterrupted(task))
//               return false;
//           if (aboutZero(p.Amount))
//               return true;
//           return onColourChannels(pixels, [&](ToolkitImage& rgb) { ...; return true; });
//       });
//   }

#include "ImageEffect/EffectTask.h"
#include "ImageOperation/MImageFilter.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"
#include "Process/MOperation.h"

#include "Core/ValueTypes.h"

#include <functional>
#include <memory>

namespace NImage {

using NMedia::ToolkitImage;
using EffectTaskShared = NProcess::MOperation::TaskShared;

// The body gets the output image and its samples; it answers true when done or when there is nothing to
// do, false when it stopped because the task was interrupted.
using EffectBody = std::function<bool(NMedia::MImage& image, ToolkitImage& pixels)>;

// Runs the body on the task's output image. True at once when there is no image or it holds no sample.
// Nothing leaves: an error of the image toolkit, a failed allocation or any other exception becomes the
// task's error, naming the effect by its type's label, and the answer false.
bool runEffect(const NProcess::MOperation& effect, const EffectTaskShared& task, const EffectBody& body);

// The parameter's value for the task's operation context, fetched afresh; the fallback when the effect
// holds no such parameter.
template <class P>
typename P::Value valueOf(const std::shared_ptr<P>& parameter, const EffectTaskShared& task,
                          typename P::Value fallback = typename P::Value())
{
    return parameter ? parameter->getValue(NProcess::MOperation::getOperationContext(task)) : fallback;
}

// |value| <= 0.001: an amount that leaves the image as it is.
bool aboutZero(double value);
// a and b within 0.001 of each other, absolutely or relative to the larger.
bool aboutEqual(double a, double b);

// A size in percent of the image width, in pixels of the processed frame. With the filter's switch
// ApplyToObjectLayer on inside an object layer, the percent is of the layer's width at the frame scale.
// Without an output image the value comes back as it is.
double scaleToImageWidth(const MImageFilter& filter, const EffectTaskShared& task, double percent);

// A point in percent of the object layer's box (switch on, inside an object layer) as a point in percent of
// the image; otherwise the point as it is.
NCore::Point2D toLayerPosition(const MImageFilter& filter, const EffectTaskShared& task,
                               const NCore::Point2D& percent);

// Runs a colour routine on channels 0 to 2 through a view that shares the pixels, so that a fourth channel
// (alpha) is left alone. A grey picture (one channel, or grey and alpha) is handed over as a three-channel
// copy of its grey, and gets back the mean of the three channels when the routine answers true. The answer
// is the routine's; a picture without samples is not handed over (true).
bool onColourChannels(ToolkitImage& pixels, const std::function<bool(ToolkitImage& rgb)>& routine);

// Runs the routine on the picture as colour and alpha: a picture of four channels itself, any other as a
// copy with its grey repeated and an opaque alpha where it has none, which then gets back its grey (the mean
// of the colour) and its own alpha.
bool onColourAndAlpha(ToolkitImage& pixels, const std::function<bool(ToolkitImage& rgba)>& routine);

// The alpha channel of a grey and alpha or a colour and alpha picture; none (-1) for one or three channels.
int alphaChannelOf(const ToolkitImage& pixels);

// The colour channels as three: a view of red, green and blue, or a copy of the grey three times.
ToolkitImage colourOf(ToolkitImage& pixels);

// A centre as fractions of the image's width and height.
struct Centre
{
    float x;
    float y;
};

// The centre a filter's CenterX and CenterY give in percent (of the object layer's box, with the filter's
// switch on inside one), as fractions of the image.
Centre centreOf(const MImageFilter& filter, const EffectTaskShared& task, double percentX, double percentY);

} // namespace NImage
