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

// Where a linear sample with the edge repeated reads, in a picture of width x height: the columns and rows
// of its four samples (the second the first where the weight is 0) and the weights of the second ones.
struct RepeatedTap
{
    unsigned x0;
    unsigned x1;
    unsigned y0;
    unsigned y1;
    float dx;
    float dy;
};

inline RepeatedTap repeatedTap(float x, float y, int width, int height)
{
    const auto lastX = float(width - 1);
    const auto lastY = float(height - 1);
    const float fx = x < 0.0f ? 0.0f : x > lastX ? lastX : x;
    const float fy = y < 0.0f ? 0.0f : y > lastY ? lastY : y;
    RepeatedTap tap;
    tap.x0 = static_cast<unsigned>(fx);
    tap.y0 = static_cast<unsigned>(fy);
    tap.dx = fx - float(tap.x0);
    tap.dy = fy - float(tap.y0);
    tap.x1 = tap.dx > 0.0f ? tap.x0 + 1 : tap.x0;
    tap.y1 = tap.dy > 0.0f ? tap.y0 + 1 : tap.y0;
    return tap;
}

// The toolkit's bilinear blend of four samples, in its order of operations: cc at (x0, y0), nc at (x1, y0),
// cn at (x0, y1), nn at (x1, y1).
inline float toolkitBlend(float cc, float nc, float cn, float nn, float dx, float dy)
{
    return cc + (nc - cc + (cc + nn - cn - nc) * dy) * dx + (cn - cc) * dy;
}

// Where a linear sample of a picture repeated in both directions reads along one axis of n samples: the
// position taken within the picture (anything outside as 0), the sample at or below it and the next, the
// first again after the last, and the weight of the next.
struct WrappedTap
{
    int at;
    int next;
    float weight;
};

inline WrappedTap wrappedTap(float position, int n)
{
    // A position just short of the side may round to the side itself, which is the first sample again.
    const float f = position >= 0.0f && position < float(n) ? position : 0.0f;
    WrappedTap tap;
    tap.at = static_cast<int>(f);
    tap.next = tap.at + 1 < n ? tap.at + 1 : 0;
    tap.weight = f - float(tap.at);
    return tap;
}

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
// pixel of row y to where it is read, taken at the nearest edge outside the picture, with a state of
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
