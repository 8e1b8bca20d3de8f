/*
 * Fills one row of a target picture with linear samples of a source at given positions. sampleRow
 * picks one of three samplers by the edge rule, and they differ in how a position near or beyond
 * the border finds its four neighbours. Each works out the neighbours and weights once per pixel
 * and reuses them for every plane. Nothing is kept between calls, and only row y of the target is
 * written.
 */
#include "ImageEffect/WarpPass.h"

namespace NImage {

namespace {

// repeatedTap holds the position within the picture, so the rows and columns read here always
// exist. In a width of 4, x = 5 reads column 3 for both samples with weight 0.
void sampleRepeated(const FramePlanes& source, const FramePlanes& target, int y, const float* xs,
                    const float* ys)
{
    const int width = source.width();
    const int height = source.height();
    const int planes = target.count();
    for (int x = 0; x < width; ++x) {
        const RepeatedTap tap = repeatedTap(xs[x], ys[x], width, height);
        for (int c = 0; c < planes; ++c) {
            const float* top = source.row(c, int(tap.y0));
            const float* bottom = source.row(c, int(tap.y1));
            target.row(c, y)[x] =
                toolkitBlend(top[tap.x0], top[tap.x1], bottom[tap.x0], bottom[tap.x1], tap.dx, tap.dy);
        }
    }
}

void sampleZero(const FramePlanes& source, const FramePlanes& target, int y, const float* xs, const float* ys)
{
    const int width = source.width();
    const int height = source.height();
    const int planes = target.count();
    for (int x = 0; x < width; ++x) {
        const float fx = xs[x];
        const float fy = ys[x];
        // Rounds down also below zero, where a plain cast would round towards it: -0.25 gives x0 =
        // -1 and dx = 0.75. The position must be finite and within the range of int for the cast
        // to be defined.
        const int x0 = static_cast<int>(fx) - (fx >= 0.0f ? 0 : 1);
        const int y0 = static_cast<int>(fy) - (fy >= 0.0f ? 0 : 1);
        const int x1 = x0 + 1;
        const int y1 = y0 + 1;
        const float dx = fx - float(x0);
        const float dy = fy - float(y0);
        // Each neighbour is tested by itself, so a pixel astride the border fades out: at -0.25
        // the left sample is 0 and column 0 counts with 0.75.
        const bool left = x0 >= 0 && x0 < width;
        const bool right = x1 >= 0 && x1 < width;
        const bool up = y0 >= 0 && y0 < height;
        const bool down = y1 >= 0 && y1 < height;
        for (int c = 0; c < planes; ++c) {
            // A row outside the picture has no pointer, and the up and down tests below keep the
            // null from being read.
            const float* top = up ? source.row(c, y0) : nullptr;
            const float* bottom = down ? source.row(c, y1) : nullptr;
            const float cc = up && left ? top[x0] : 0.0f;
            const float nc = up && right ? top[x1] : 0.0f;
            const float cn = down && left ? bottom[x0] : 0.0f;
            const float nn = down && right ? bottom[x1] : 0.0f;
            target.row(c, y)[x] = toolkitBlend(cc, nc, cn, nn, dx, dy);
        }
    }
}

void sampleWrapped(const FramePlanes& source, const FramePlanes& target, int y, const float* xs,
                   const float* ys)
{
    const int width = source.width();
    const int height = source.height();
    const int planes = target.count();
    for (int x = 0; x < width; ++x) {
        // In a width of 4, position 3.25 reads column 3 with weight 0.75 and column 0 with 0.25.
        const WrappedTap across = wrappedTap(xs[x], width);
        const WrappedTap down = wrappedTap(ys[x], height);
        for (int c = 0; c < planes; ++c) {
            const float* above = source.row(c, down.at);
            const float* below = source.row(c, down.next);
            // Blends along both rows first, then between them.
            const float upper = above[across.at] + (above[across.next] - above[across.at]) * across.weight;
            const float lower = below[across.at] + (below[across.next] - below[across.at]) * across.weight;
            target.row(c, y)[x] = upper + (lower - upper) * down.weight;
        }
    }
}

} // namespace

void sampleRow(const FramePlanes& source, const FramePlanes& target, int y, const float* xs, const float* ys,
               WarpEdge edge)
{
    switch (edge) {
    case WarpEdge::Repeated:
        sampleRepeated(source, target, y, xs, ys);
        break;
    case WarpEdge::Zero:
        sampleZero(source, target, y, xs, ys);
        break;
    case WarpEdge::Wrapped:
        sampleWrapped(source, target, y, xs, ys);
        break;
    }
}

} // namespace NImage
