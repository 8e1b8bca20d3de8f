#include "ImageEffect/OImagePixelize.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImagePixelize, "MImageFilter", OImagePixelize_PARAMETERS,
                     EffectDefinition::effect(type, "Pixelize", "Pixelize");)

bool OImagePixelize::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const int width = pixels.width();
        const int height = pixels.height();
        const double size = p.PixelSize;
        const bool square = p.Square;
        int blockWidth = static_cast<int>(std::max(0.0, std::trunc(width * size / 100.0)));
        int blockHeight = static_cast<int>(std::max(0.0, std::trunc(height * size / 100.0)));
        if (square)
            blockWidth = blockHeight = std::min(blockWidth, blockHeight);
        blockWidth = std::min(width, std::max(blockWidth, 1));
        blockHeight = std::min(height, std::max(blockHeight, 1));
        if (blockWidth != width || blockHeight != height) {
            ToolkitImage blocks =
                pixels.get_resize(width / blockWidth, height / blockHeight, -100, -100, 1, 0, 0.0f);
            blocks.resize(width, height, -100, -100, 1, 0, 0.0f);
            blocks.move_to(pixels);
        }
        return !isInterrupted(task);
    });
}

} // namespace NImage
