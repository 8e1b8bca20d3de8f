#pragma once

// The picture resampled at a position per pixel, linearly, in bands of rows on the frame: every plane is
// read at the same position, found once for the pixel. With the edge repeated or zero the samples are the
// toolkit's linear interpolation to the last bit, so that a warp here gives the picture the toolkit's warp
// gives.

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/FramePlanes.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace NImage {

// What a position outside the picture reads.
enum class WarpEdge {
    // The nearest edge sample.
    Repeated,
    // Zero.
    Zero,
    // The picture repeated in both directions: the positions are taken within it (0 <= x < width and
    // 0 <= y < height, anything else as 0), and the samples right of the last column and below the last
    // row are those of the first. Sampled in single precision: a periodic warp is no copy of one of the
    // toolkit's.
    Wrapped,
};

// Row y of the target, each of its pixels x the source sampled at (xs[x], ys[x]) in every plane. The
// target must have the source's sides and planes and must not share its samples.
void sampleRow(const FramePlanes& source, const FramePlanes& target, int y, const float* xs, const float* ys,
               WarpEdge edge);

// The position an offset reads pixel index at, as the toolkit's relative warp takes it.
inline float sourcePosition(int index, float offset)
{
    const float moved = -offset;
    return float(index) - (std::isfinite(moved) ? moved : 0.0f);
}

// The target's rows resampled from the source where positions (void(State&, int y, float* xs, float* ys))
// puts the pixels of row y, called once for each row, in bands of the frame's rows on any thread, with a
// state that makeState() makes for each band and that its rows get top to bottom: for positions read from a
// layer that each band enlarges for its own rows. False when interrupted. The planes must have the frame's
// sides and the target must not share the source's samples.
template <class MakeState, class Positions>
bool warpPlanes(EffectFrame& frame, const FramePlanes& source, const FramePlanes& target, WarpEdge edge,
                MakeState makeState, Positions positions)
{
    const int width = frame.width();
    return frame.runBands(frame.height(), frame.bandRows(),
                          [&](int first, int last, EffectFrame::BandPoll& poll) {
                              auto state = makeState();
                              std::vector<float> xs(static_cast<std::size_t>(width));
                              std::vector<float> ys(static_cast<std::size_t>(width));
                              for (int y = first; y < last && !poll.stopped(); ++y) {
                                  positions(state, y, xs.data(), ys.data());
                                  sampleRow(source, target, y, xs.data(), ys.data(), edge);
                              }
                          });
}

// The same where positions (void(int y, float* xs, float* ys)) needs no state.
template <class Positions>
bool warpPlanes(EffectFrame& frame, const FramePlanes& source, const FramePlanes& target, WarpEdge edge,
                Positions positions)
{
    return warpPlanes(
        frame, source, target, edge, [] { return 0; },
        [&](int&, int y, float* xs, float* ys) { positions(y, xs, ys); });
}

// The frame's picture resampled where offsets (void(State&, int y, float* dx, float* dy)) point from each
// pixel of row y to where it is read, as warpByOffsets takes them with the nearest edge, with a state of
// each band's as warpPlanes gives it: an offset that is not a number moves nothing.
template <class MakeState, class Offsets>
bool warpPictureByOffsets(EffectFrame& frame, MakeState makeState, Offsets offsets)
{
    FramePlanes target = frame.newPlanes();
    const int width = frame.width();
    return warpPlanes(frame, frame.picture(), target, WarpEdge::Repeated, makeState,
                      [&](auto& state, int y, float* xs, float* ys) {
                          offsets(state, y, xs, ys);
                          for (int x = 0; x < width; ++x) {
                              xs[x] = sourcePosition(x, xs[x]);
                              ys[x] = sourcePosition(y, ys[x]);
                          }
                      }) &&
           frame.replacePicture(target);
}

// The same for offsets (void(int y, float* dx, float* dy)) that need no state.
template <class Offsets> bool warpPictureByOffsets(EffectFrame& frame, Offsets offsets)
{
    return warpPictureByOffsets(
        frame, [] { return 0; }, [&](int&, int y, float* dx, float* dy) { offsets(y, dx, dy); });
}

} // namespace NImage
