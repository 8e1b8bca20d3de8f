/*
 * Two passes over a frame, each working on rows in bands. The gradient pass reads a three by three
 * neighbourhood in the source planes and writes a single plane, so a target sharing the source's
 * samples would feed finished results back into its neighbours. The blend pass makes just the
 * layer rows its band needs and lays them over that band.
 */
#include "ImageEffect/GradientPass.h"

#include "ImageEffect/BlendModes.h"

#include <algorithm>
#include <cmath>

namespace NImage {

bool gradientLength(EffectFrame& frame, const FramePlanes& source, FramePlanes& target, float offset,
                    int repeat)
{
    const int width = source.width();
    const int height = source.height();
    // The toolkit's weights of the rotation-invariant scheme, in its own float arithmetic.
    const auto a = static_cast<float>(0.25f * (2 - std::sqrt(2.f)));
    // a is about 0.1464 and b about 0.2071, so 2a + b is 0.5: a ramp rising by 1 a pixel differs
    // by 2 across the neighbourhood and measures 1.
    const auto b = static_cast<float>(0.5f * (std::sqrt(2.f) - 1));
    return frame.rowsOf(target, [&](const RowSpan& row) {
        const int y = row.y;
        // At row 0 the row above is row 0 itself, so no read leaves the plane.
        const int above = std::max(0, y - 1);
        const int below = std::min(height - 1, y + 1);
        float* const out = target.row(0, y);
        for (int x = row.x; x < row.x + row.width; ++x) {
            const int left = std::max(0, x - 1);
            const int right = std::min(width - 1, x + 1);
            double sum = 0.0;
            for (int c = 0; c < source.count(); ++c) {
                const float* const p = source.row(c, above);
                const float* const q = source.row(c, y);
                const float* const n = source.row(c, below);
                const float Ipp = p[left], Icp = p[x], Inp = p[right];
                const float Ipc = q[left], Inc = q[right];
                const float Ipn = n[left], Icn = n[x], Inn = n[right];
                const double gx = -a * Ipp - b * Ipc - a * Ipn + a * Inp + b * Inc + a * Inn;
                const double gy = -a * Ipp - b * Icp - a * Inp + a * Ipn + b * Icn + a * Inn;
                for (int r = 0; r < repeat; ++r)
                    sum += gx * gx + gy * gy;
            }
            // The offset is added after the root, so a flat area gives exactly the offset.
            out[x] = std::sqrt(static_cast<float>(sum)) + offset;
        }
    });
}

bool blendEnlargedLayer(EffectFrame& frame, uint64_t mode, const EnlargedPicture& layer, float opacity)
{
    if (layer.empty())
        return true;
    const int width = frame.width();
    return frame.toolkitRowBands(frame.picture(), 0, [&](ToolkitImage& band, int top) {
        EnlargedPicture::Rows rows(layer);
        ToolkitImage laid(static_cast<unsigned>(width), static_cast<unsigned>(band.height()), 1,
                          static_cast<unsigned>(layer.channels()));
        for (int y = 0; y < band.height(); ++y) {
            // y counts from the band's top but the layer's rows from the picture's: in a band
            // starting at 64, y = 3 loads row 67.
            rows.load(top + y);
            for (int c = 0; c < layer.channels(); ++c)
                std::copy(rows.channel(c), rows.channel(c) + width, laid.data(0, y, 0, c));
        }
        (void)onColourAndAlpha(band, [&](ToolkitImage& rgba) {
            blendImages(mode, laid, rgba, opacity, 0, 0, nullptr);
            return true;
        });
    });
}

} // namespace NImage
