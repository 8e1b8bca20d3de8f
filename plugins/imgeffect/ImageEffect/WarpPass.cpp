#include "ImageEffect/WarpPass.h"

namespace NImage {

namespace {

// The toolkit's bilinear blend of four samples, in its order of operations.
inline float blend(float cc, float nc, float cn, float nn, float dx, float dy)
{
    return cc + (nc - cc + (cc + nn - cn - nc) * dy) * dx + (cn - cc) * dy;
}

void sampleRepeated(const FramePlanes& source, const FramePlanes& target, int y, const float* xs,
                    const float* ys)
{
    const int width = source.width();
    const auto lastX = float(width - 1);
    const auto lastY = float(source.height() - 1);
    const int planes = target.count();
    for (int x = 0; x < width; ++x) {
        const float fx = xs[x] < 0.0f ? 0.0f : xs[x] > lastX ? lastX : xs[x];
        const float fy = ys[x] < 0.0f ? 0.0f : ys[x] > lastY ? lastY : ys[x];
        const auto x0 = static_cast<unsigned>(fx);
        const auto y0 = static_cast<unsigned>(fy);
        const float dx = fx - float(x0);
        const float dy = fy - float(y0);
        const unsigned x1 = dx > 0.0f ? x0 + 1 : x0;
        const unsigned y1 = dy > 0.0f ? y0 + 1 : y0;
        for (int c = 0; c < planes; ++c) {
            const float* top = source.row(c, int(y0));
            const float* bottom = source.row(c, int(y1));
            target.row(c, y)[x] = blend(top[x0], top[x1], bottom[x0], bottom[x1], dx, dy);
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
        const int x0 = static_cast<int>(fx) - (fx >= 0.0f ? 0 : 1);
        const int y0 = static_cast<int>(fy) - (fy >= 0.0f ? 0 : 1);
        const int x1 = x0 + 1;
        const int y1 = y0 + 1;
        const float dx = fx - float(x0);
        const float dy = fy - float(y0);
        const bool left = x0 >= 0 && x0 < width;
        const bool right = x1 >= 0 && x1 < width;
        const bool up = y0 >= 0 && y0 < height;
        const bool down = y1 >= 0 && y1 < height;
        for (int c = 0; c < planes; ++c) {
            const float* top = up ? source.row(c, y0) : nullptr;
            const float* bottom = down ? source.row(c, y1) : nullptr;
            const float cc = up && left ? top[x0] : 0.0f;
            const float nc = up && right ? top[x1] : 0.0f;
            const float cn = down && left ? bottom[x0] : 0.0f;
            const float nn = down && right ? bottom[x1] : 0.0f;
            target.row(c, y)[x] = blend(cc, nc, cn, nn, dx, dy);
        }
    }
}

void sampleWrapped(const FramePlanes& source, const FramePlanes& target, int y, const float* xs,
                   const float* ys)
{
    const int width = source.width();
    const int height = source.height();
    const int planes = target.count();
    const auto right = float(width);
    const auto bottom = float(height);
    for (int x = 0; x < width; ++x) {
        // A position just short of the side may round to the side itself, which is the first column (row)
        // again.
        const float fx = xs[x] >= 0.0f && xs[x] < right ? xs[x] : 0.0f;
        const float fy = ys[x] >= 0.0f && ys[x] < bottom ? ys[x] : 0.0f;
        const int x0 = static_cast<int>(fx);
        const int y0 = static_cast<int>(fy);
        const int x1 = x0 + 1 < width ? x0 + 1 : 0;
        const int y1 = y0 + 1 < height ? y0 + 1 : 0;
        const float dx = fx - float(x0);
        const float dy = fy - float(y0);
        for (int c = 0; c < planes; ++c) {
            const float* above = source.row(c, y0);
            const float* below = source.row(c, y1);
            const float upper = above[x0] + (above[x1] - above[x0]) * dx;
            const float lower = below[x0] + (below[x1] - below[x0]) * dx;
            target.row(c, y)[x] = upper + (lower - upper) * dy;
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
