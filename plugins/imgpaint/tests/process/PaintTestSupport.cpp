#include "PaintTestSupport.h"

#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"
#include "ScratchFolder.h"

#include <QPainter>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace PaintTest {

MImage::Shared makeImage(int width, int height, int channels, float value)
{
    auto image = MImage::Create(width, height, 1, static_cast<unsigned>(channels));
    if (auto* pixels = static_cast<ToolkitImage*>(image->getImage()))
        pixels->fill(value);
    return image;
}

ToolkitImage& pixelsOf(const MImage::Shared& image)
{
    return *static_cast<ToolkitImage*>(image->getImage());
}

NProcess::MOperationTask::Shared paintTask(const NProcess::MOperation::Shared& operation,
                                           const MImage::Shared& image, float scale, uint64_t pass)
{
    auto context = NProcess::MOperationContext::Create(operation, nullptr, nullptr, nullptr);
    if (scale != 0.0f)
        context->setFrameScaleValue(scale);
    auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(), context,
                                                 nullptr, std::string());
    if (image)
        task->setInputObject(image);
    task->setFromToPass(static_cast<int32_t>(pass), static_cast<int32_t>(pass));
    return task;
}

QImage paintShape(int width, int height, const QBrush& brush, const QPen& pen, Shape shape, int margin,
                  const QColor& background)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.translate(margin, margin);
    painter.setBrush(brush);
    painter.setPen(pen);
    const QRectF box(0, 0, width - 2 * margin, height - 2 * margin);
    if (shape == Shape::Rectangle)
        painter.drawRect(box);
    else
        painter.drawEllipse(box);
    painter.end();
    return image;
}

::testing::AssertionResult pixelIs(const QImage& image, int x, int y, const QColor& expected, int tolerance)
{
    const QColor actual = image.pixelColor(x, y);
    const int channels[4][2] = {{actual.red(), expected.red()},
                                {actual.green(), expected.green()},
                                {actual.blue(), expected.blue()},
                                {actual.alpha(), expected.alpha()}};
    for (const auto& channel : channels)
        if (std::abs(channel[0] - channel[1]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << actual.red() << "," << actual.green() << ","
                   << actual.blue() << "," << actual.alpha() << ", not " << expected.red() << ","
                   << expected.green() << "," << expected.blue() << "," << expected.alpha();
    return ::testing::AssertionSuccess();
}

std::string scratchPath(const std::string& name)
{
    static const auto folder = std::make_unique<ZavrekTest::ScratchFolder>();
    return folder->path() + "/" + name;
}

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

} // namespace PaintTest
