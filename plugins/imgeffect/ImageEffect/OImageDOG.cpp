#include "ImageEffect/OImageDOG.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageDOG, "MImageFilter", OImageDOG_PARAMETERS,
                     EffectDefinition::effect(type, "DoG", "Difference of Gaussians");)

bool OImageDOG::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        FramePlanes& picture = frame.picture();
        FramePlanes narrow = frame.newPlanes();
        if (!frame.rowsOf(picture,
                          [&](const RowSpan& row) {
                              for (int c = 0; c < row.count; ++c)
                                  std::copy(row[c], row[c] + row.width, narrow.row(c, row.y));
                          }) ||
            // Sigmas in pixels of the processed frame.
            !frame.blur(narrow, static_cast<float>(p.Sigma1)) ||
            !frame.blur(picture, static_cast<float>(p.Sigma2)))
            return false;
        // The wide blur less the narrow one, cut at black, then stretched over the whole range.
        Range difference;
        if (!frame.rowsWithRange(picture, difference, [&](const RowSpan& row) {
                for (int c = 0; c < row.count; ++c) {
                    const float* n = narrow.row(c, row.y);
                    float* values = row[c];
                    for (int i = 0; i < row.width; ++i)
                        values[i] = std::min(255.0f, std::max(0.0f, values[i] - n[i]));
                }
            }))
            return false;
        const StretchStage stretch{difference, Range{0.0f, 255.0f}};
        if (!p.Invert)
            return frame.points(stretch);
        // A picture of one value comes out black, and inverted it stays so: the reflection is about the
        // brightest value the stretch leaves.
        const bool flat = !(difference.high > difference.low);
        return frame.points(stretch, ReflectStage{flat ? 0.0f : 255.0f});
    });
}

} // namespace NImage
