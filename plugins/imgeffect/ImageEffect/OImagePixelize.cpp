#include "ImageEffect/OImagePixelize.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImagePixelize, "MImageFilter", OImagePixelize_PARAMETERS,
                     EffectDefinition::effect(type, "Pixelize", "Pixelize");)

namespace {

// Where the toolkit's nearest-neighbour resizing from size samples to blocks and back takes each of the
// size samples from.
std::vector<int> blockSources(int size, int blocks)
{
    const auto n = static_cast<uint64_t>(size);
    const auto b = static_cast<uint64_t>(blocks);
    std::vector<int> sources(static_cast<std::size_t>(size));
    for (uint64_t i = 0; i < n; ++i)
        sources[i] = static_cast<int>(i * b / n * n / b);
    return sources;
}

} // namespace

bool OImagePixelize::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const int width = frame.width();
        const int height = frame.height();
        const double size = p.PixelSize;
        const bool square = p.Square;
        int blockWidth = static_cast<int>(std::max(0.0, std::trunc(width * size / 100.0)));
        int blockHeight = static_cast<int>(std::max(0.0, std::trunc(height * size / 100.0)));
        if (square)
            blockWidth = blockHeight = std::min(blockWidth, blockHeight);
        blockWidth = std::min(width, std::max(blockWidth, 1));
        blockHeight = std::min(height, std::max(blockHeight, 1));
        // One block of the whole picture, or blocks of one pixel, give the picture back.
        if ((blockWidth == width && blockHeight == height) || (blockWidth == 1 && blockHeight == 1))
            return true;
        const std::vector<int> columns = blockSources(width, width / blockWidth);
        const std::vector<int> rows = blockSources(height, height / blockHeight);
        // A row may come from a row that another band writes, so the blocks go to planes of their own.
        const FramePlanes& picture = frame.picture();
        FramePlanes blocks = frame.newPlanes();
        return frame.rowsOf(blocks, [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c) {
                const float* source = picture.row(c, rows[std::size_t(row.y)]);
                for (int x = 0; x < row.width; ++x)
                    row[c][x] = source[columns[std::size_t(x)]];
            }
        }) && frame.replacePicture(blocks);
    });
}

} // namespace NImage
