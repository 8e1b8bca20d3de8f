/*
 * Measures each pixel's distance from the chosen colour, turns it into a mask of 0 or 1 by a
 * threshold, optionally blurs that mask, and multiplies the alpha by it. Colours are never
 * changed, so a picture without alpha is left alone.
 */
#include "ImageEffect/OImageColorMask.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/KeyDistance.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageColorMask, "MImageFilter", OImageColorMask_PARAMETERS,
                     EffectDefinition::effect(type, "Color Mask", "Color Mask");)

bool OImageColorMask::readsWholeFigures(const TaskShared& task)
{
    // An unknown method makes doExecute return before any distance is measured, so it needs no
    // figures.
    return isKeyMethod(readParameters(task).Method.item);
}

bool OImageColorMask::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const std::string method = p.Method.item;
        const double tolerance = p.Tolerance;
        const double smoothness = p.Smoothness;
        const double amount = p.Amount;
        const bool invert = p.Invert;
        if (!frame.hasAlpha() || !isKeyMethod(method))
            return true;
        FramePlanes& picture = frame.picture();
        FramePlanes mask = frame.newPlanes(1);
        Range distances;
        if (!keyDistanceRows(frame, picture, p.SelectColor, method, mask, distances))
            return false;
        frame.wholeValue(distances.high);
        // The largest distance must be settled first, as the threshold is a share of it: 200.7
        // with Tolerance 0.4 gives 80. Pixels at 80 or more are kept and nearer ones masked,
        // unless Invert swaps them.
        const auto threshold = static_cast<float>(double(std::trunc(distances.high)) * tolerance);
        const auto select = [threshold, invert](const RowSpan& row) {
            float* const values = row[0];
            for (int i = 0; i < row.width; ++i) {
                const float chosen = values[i] >= threshold ? 1.0f : 0.0f;
                values[i] = invert ? 1.0f - chosen : chosen;
            }
        };
        const auto cut = [&](int y, const float* values, int width) {
            float* const alpha = picture.row(picture.count() - 1, y);
            for (int i = 0; i < width; ++i) {
                const double m = std::max(0.0, std::min(1.0, double(values[i])));
                // Amount is the share of alpha a fully masked pixel keeps: with 0.25, mask 0
                // leaves a quarter and mask 1 leaves all of it.
                alpha[i] = static_cast<float>(double(alpha[i]) * (m * (1.0 - amount) + amount));
            }
        };
        if (aboutZero(10.0 * smoothness))
            return frame.rowsOf(mask, [&](const RowSpan& row) {
                select(row);
                cut(row.y, row[0], row.width);
            });
        // The blur reads neighbouring rows, so the whole mask must be selected before it and cut
        // only after it; without a blur both fit in one pass.
        return frame.rowsOf(mask, select) && frame.blur(mask, static_cast<float>(10.0 * smoothness)) &&
               frame.rowsOf(mask, [&](const RowSpan& row) { cut(row.y, row[0], row.width); });
    });
}

} // namespace NImage
