#pragma once

// The lens: a bend of the picture about a centre, weighted by a Gaussian around it, and a zoom about a point.

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/WarpPass.h"
#include "Media/ImageToolkit.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Core/ValueTypes.h"

namespace NImage {

using NMedia::ToolkitImage;

// Bends the frame's picture about the centre (pixels): a positive distortion magnifies the middle, a negative
// one pinches it; then zooms by the zoom about the same point. Samples from outside the picture are 0. False
// when interrupted.
bool applyLensDistortion(EffectFrame& frame, const NCore::Point2D& centre, const NCore::Point2D& size,
                         float angle, double distortion, double zoom);

// The target's rows resampled from the source as warpPlanes (WarpPass.h) does, where positions
// (void(State&, int y, float* xs, float* ys)) puts the pixels of row y using a state that makeState makes
// once for each band: for positions read from a layer that each band enlarges for its own rows.
template <class MakeState, class Positions>
bool warpPlanesInBands(EffectFrame& frame, const FramePlanes& source, const FramePlanes& target,
                       WarpEdge edge, MakeState makeState, Positions positions)
{
    const int width = frame.width();
    const int height = frame.height();
    const int rows = frame.bandRows();
    return frame.runBands((height + rows - 1) / rows, 1, [&](int first, int last, EffectFrame::BandPoll&) {
        auto state = makeState();
        std::vector<float> xs(static_cast<std::size_t>(width));
        std::vector<float> ys(static_cast<std::size_t>(width));
        for (int y = first * rows; y < std::min(height, last * rows); ++y) {
            positions(state, y, xs.data(), ys.data());
            sampleRow(source, target, y, xs.data(), ys.data(), edge);
        }
    });
}

// Scales the picture by zoom + 1 (for a negative zoom by 1 / (1 − zoom)) about the point at the fractions
// bx, by of its sides; what comes from outside it is 0. A zoom of about 0 changes nothing.
void zoomAboutPoint(ToolkitImage& image, float zoom, float bx, float by);

} // namespace NImage
