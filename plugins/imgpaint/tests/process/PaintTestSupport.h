#pragma once

// What the paint tests share: pictures made in code, tasks that run an operation on one picture, objects
// placed on the document, and Qt images painted with a brush and a pen.

#include "ImageOperation/MImageObject.h"
#include "ImageOperationTasks.h"
#include "Process/MObjectChoiceParameter.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QImage>
#include <QPen>

#include <string>
#include <vector>

namespace PaintTest {

using ImageOperationTest::makeImage;
using ImageOperationTest::pixelsOf;
using NMedia::MImage;
using NMedia::ToolkitImage;

// A task that runs the operation with the picture as its input, at that frame scale and pass (no scale
// at all when scale is 0).
NProcess::MOperationTask::Shared paintTask(const NProcess::MOperation::Shared& operation,
                                           const MImage::Shared& image, float scale = 1.0f,
                                           uint64_t pass = 0);

// The values of the picture's pixel, one a channel.
std::vector<float> at(const MImage::Shared& image, int x, int y);

// Runs the task on a worker of the task engine, as the program renders a frame, and waits for it (a
// minute at most).
void runOnEngine(const NProcess::MTask::Shared& task);

// Puts the object's box with its centre at (x, y) and that width and height, in document pixels rather than
// in percent.
void place(NImage::MImageObject& object, double x, double y, double w, double h);
inline void place(const std::shared_ptr<NImage::MImageObject>& object, double x, double y, double w, double h)
{
    place(*object, x, y, w, h);
}
// A new object of the type, so placed.
template <class T> std::shared_ptr<T> placed(double x, double y, double w, double h)
{
    auto object = T::Create();
    place(*object, x, y, w, h);
    return object;
}

// A white picture of that size with a shape drawn on it: the rectangle or ellipse (inset by the margin)
// filled with the brush and outlined with the pen, the painter's origin at the shape's corner.
enum class Shape { Rectangle, Ellipse };
QImage paintShape(int width, int height, const QBrush& brush, const QPen& pen, Shape shape = Shape::Rectangle,
                  int margin = 0, const QColor& background = Qt::white);

// Tolerant comparisons of a pixel, each channel within the tolerance.
::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const QColor& expected,
                                   int tolerance = 0);

// Chooses the solid brush among the choice's brushes, with that colour and opacity.
void solidFill(const std::shared_ptr<NProcess::MObjectChoiceParameter>& choice, const NCore::RGBColor& colour,
               double opacity = 1.0);

// The sample of channel c of the pixel on the 0 to 255 scale with its colour premultiplied by its alpha (the
// last of four channels; opaque without one), c 3 the alpha.
float premultipliedAt(const ToolkitImage& pixels, int x, int y, int c);

// What channel c of a buffer of that many channels holds (0 to 255) where an opaque colour was drawn on a
// Qt image of it that was written back: a grey buffer the mean of the colour, an alpha channel 255.
float drawnValue(const QColor& colour, int channels, int c);

// A file of the scratch folder of the run.
std::string scratchPath(const std::string& name);
bool writeText(const std::string& path, const std::string& text);

// A drawing of 8 x 8 units, in a folder of the scratch folder, that draws a red picture of the file
// "red.png" beside it over its whole view box; its path. The folder is never the working folder.
std::string drawingOfAPictureBesideIt();

// The path data of a zigzag of that many lines, each across the whole shape: the outline that costs Qt the
// most time to fill for its points.
std::string zigzagPathData(int lines);

} // namespace PaintTest
