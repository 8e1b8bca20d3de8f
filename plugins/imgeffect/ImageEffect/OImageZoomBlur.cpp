#include "ImageEffect/OImageZoomBlur.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageZoomBlur, "MImageFilter", OImageZoomBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Zoom Blur", "Zoom Blur");)

namespace {

// Where a copy of the picture scaled to copy × copy pixels (nearest neighbour) and placed at offset falls,
// along one axis of side pixels: the picture's positions [first, last) it covers, and for each the
// position of the picture it was sampled from.
struct ScaledAxis
{
    int first = 0;
    int last = 0;
    std::vector<int> source;

    ScaledAxis(int side, int copy, int offset)
        : first(std::max(offset, 0)), last(int(std::min<int64_t>(side, int64_t(offset) + copy))),
          source(std::size_t(side), 0)
    {
        for (int i = first; i < last; ++i)
            source[std::size_t(i)] = int(uint64_t(i - offset) * uint64_t(side) / uint64_t(copy));
    }
};

} // namespace

bool OImageZoomBlur::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::premultiplied(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const int width = frame.width();
        const int height = frame.height();
        const auto amount = static_cast<float>(p.Amount);
        const auto magnification = static_cast<float>(p.Magnification);
        const Centre centre = centreOf(*this, task, p.CenterX, p.CenterY);
        if (magnification == 0.0f)
            return true;
        const float range = std::abs(magnification);
        const bool enlarging = magnification > 0.0f;
        const float step = range / amount;
        // Each copy is scaled from the picture as the copy before left it, so every step reads one set of
        // planes whole and writes the other.
        FramePlanes* source = &frame.picture();
        FramePlanes spare = frame.newPlanes();
        FramePlanes* target = &spare;
        for (float k = range; k > 0.0f; k -= step) {
            const float scale = enlarging ? k + 1.0f : (1.0f - range) + k;
            const int copyWidth = std::max(1, static_cast<int>(scale * float(width)));
            const int copyHeight = std::max(1, static_cast<int>(scale * float(height)));
            const int x0 = static_cast<int>(std::trunc(double(width) * centre.x - double(copyWidth / 2)));
            const int y0 = static_cast<int>(std::trunc(double(height) * centre.y - double(copyHeight / 2)));
            const ScaledAxis columns(width, copyWidth, x0);
            const ScaledAxis rows(height, copyHeight, y0);
            const float a = enlarging ? range - k : k;
            const FramePlanes& from = *source;
            if (!frame.rowsOf(*target, [&](const RowSpan& row) {
                    const int y = row.y;
                    const bool covered = y >= rows.first && y < rows.last;
                    for (int c = 0; c < row.count; ++c) {
                        const float* d = from.row(c, y);
                        float* out = row[c];
                        std::copy(d, d + row.width, out);
                        if (!covered)
                            continue;
                        const float* s = from.row(c, rows.source[std::size_t(y)]);
                        for (int x = columns.first; x < columns.last; ++x)
                            out[x] = (1.0f - a) * d[x] + a * s[columns.source[std::size_t(x)]];
                    }
                }))
                return false;
            std::swap(source, target);
            if (!(step > 0.0f))
                break;
        }
        return source == &spare ? frame.replacePicture(spare) : true;
    });
}

} // namespace NImage
