#include "ImageEffect/OImageLensDistorsion.h"

#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"
#include "ImageEffect/WarpPass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageLensDistorsion, "MImageFilter", OImageLensDistorsion_PARAMETERS,
                     EffectDefinition::effect(type, "Lens", "Lens");)

namespace {

// Stops from first at the start to last at the end, on the toolkit's gradient grid along the angle.
ToolkitImage coordinateGrid(int width, int height, int angle, float first, float last)
{
    ColorStopMap stops;
    stops[0] = NCore::RGBColor{first, first, first, 255.0};
    stops[1000] = NCore::RGBColor{last, last, last, 255.0};
    return linearGradientGrid(stops, uint64_t(width), uint64_t(height), angle, 1);
}

// The grid of the absolute positions the zoom reads each pixel at (channel 0 the x, 1 the y), to be
// enlarged to the picture's sides: the picture scaled by zoom + 1 (for a negative zoom by 1 / (1 − zoom))
// about the point at the fractions bx, by of its sides. Empty for a zoom of about 0.
ToolkitImage zoomGrid(int width, int height, float zoom, float bx, float by)
{
    if (width <= 0 || height <= 0 || aboutZero(double(zoom)))
        return ToolkitImage();
    const float factor = zoom >= 0.0f ? zoom + 1.0f : -1.0f / (zoom - 1.0f);
    const float kept = 1.0f - 1.0f / factor;
    const auto lastX = float(width - 1);
    const auto lastY = float(height - 1);
    ToolkitImage grid =
        coordinateGrid(width, height, 0, lastX * bx * kept, ((1.0f - bx) / factor + bx) * lastX);
    grid.append(coordinateGrid(width, height, 90, lastY * by * kept, ((1.0f - by) / factor + by) * lastY),
                'c');
    return grid;
}

// The bend's offsets relative to the centre before the mask weighs them, at the corners of the picture,
// times the distortion's size: enlarged linearly, x along the rows and y down the columns.
ToolkitImage bendCorners(const NCore::Point2D& centre, const NCore::Point2D& size, double distortion)
{
    ToolkitImage field(2, 2, 1, 2);
    const auto left = static_cast<float>(-centre.x / size.x);
    const auto top = static_cast<float>(-centre.y / size.y);
    field(0, 0, 0, 0) = field(0, 1, 0, 0) = left;
    field(1, 0, 0, 0) = field(1, 1, 0, 0) = left + 1.0f;
    field(0, 0, 0, 1) = field(1, 0, 0, 1) = top;
    field(0, 1, 0, 1) = field(1, 1, 0, 1) = top + 1.0f;
    field *= static_cast<float>(std::abs(distortion));
    return field;
}

// The mask's samples stretched as the toolkit's normalize stretches them from their range [low, high] to
// [0, top]: all 0 where the range is a single value.
void stretchMask(float* values, int n, const Range& range, float top)
{
    const float low = range.low;
    const float high = range.high;
    const float a = 0.0f;
    if (low == high) {
        std::fill(values, values + n, a);
        return;
    }
    if (low == a && high == top)
        return;
    for (int i = 0; i < n; ++i)
        values[i] = (values[i] - low) / (high - low) * (top - a) + a;
}

// The picture bent about the centre (pixels) into bent: a positive distortion magnifies the middle, a
// negative one pinches it, weighted by a Gaussian about the centre a third of the size wide. Samples from
// outside the picture are 0.
bool bendLens(EffectFrame& frame, const NCore::Point2D& centre, const NCore::Point2D& size, double distortion,
              const FramePlanes& picture, const FramePlanes& bent)
{
    const int width = frame.width();
    const int height = frame.height();
    const GaussianMask mask(width, height, static_cast<float>(size.x / 3.0), static_cast<float>(size.y / 3.0),
                            0.0f, static_cast<float>(centre.x - size.x * 0.5),
                            static_cast<float>(centre.y - size.y * 0.5), false);
    // The mask is stretched by its range over the whole picture, which one pass finds before the bend.
    Range range;
    if (!frame.reduceBands(
            height, Range(), range,
            [&](int first, int last, Range& partial) {
                std::vector<float> values(static_cast<std::size_t>(width));
                for (int y = first; y < last; ++y) {
                    mask.row(y, values.data());
                    partial.add(values.data(), width);
                }
            },
            [](Range& total, const Range& partial) { total.add(partial); }))
        return false;
    const auto top = static_cast<float>(std::max(size.x, size.y));
    const float sign = distortion < 0.0 ? -1.0f : 1.0f;
    const EnlargedPicture corners(bendCorners(centre, size, distortion), width, height);
    struct BandState
    {
        EnlargedPicture::Rows offsets;
        std::vector<float> weights;
    };
    return warpPlanes(
        frame, picture, bent, WarpEdge::Zero,
        [&] {
            return BandState{EnlargedPicture::Rows(corners), std::vector<float>(std::size_t(width))};
        },
        [&](BandState& state, int y, float* xs, float* ys) {
            state.offsets.load(y);
            float* const weight = state.weights.data();
            mask.row(y, weight);
            stretchMask(weight, width, range, top);
            const float* const dx = state.offsets.channel(0);
            const float* const dy = state.offsets.channel(1);
            for (int x = 0; x < width; ++x) {
                const float w = weight[x] * sign;
                xs[x] = float(x) - dx[x] * w;
                ys[x] = float(y) - dy[x] * w;
            }
        });
}

// The source zoomed into the target at the positions of the zoom's grid, enlarged to the picture. Samples
// from outside the picture are 0.
bool zoomLens(EffectFrame& frame, const EnlargedPicture& zoomMap, const FramePlanes& source,
              const FramePlanes& target)
{
    const int width = frame.width();
    return warpPlanes(
        frame, source, target, WarpEdge::Zero, [&] { return EnlargedPicture::Rows(zoomMap); },
        [&](EnlargedPicture::Rows& rows, int y, float* xs, float* ys) {
            rows.load(y);
            std::copy(rows.channel(0), rows.channel(0) + width, xs);
            std::copy(rows.channel(1), rows.channel(1) + width, ys);
        });
}

} // namespace

bool OImageLensDistorsion::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto distortion = static_cast<float>(p.Distorsion);
        const auto zoom = static_cast<float>(p.Zoom);
        const double width = frame.width();
        const double height = frame.height();
        const auto position = toLayerPosition(*this, task, NCore::Point2D{50.0, 50.0});
        const NCore::Point2D centre{position.x / 100.0 * width, position.y / 100.0 * height};
        const NCore::Point2D size{width, height};
        // The bend about the centre, then the zoom about the same point.
        const EnlargedPicture zoomMap(zoomGrid(frame.width(), frame.height(), zoom,
                                               static_cast<float>(centre.x / size.x),
                                               static_cast<float>(centre.y / size.y)),
                                      frame.width(), frame.height());
        FramePlanes& picture = frame.picture();
        if (aboutZero(double(distortion))) {
            if (zoomMap.empty())
                return true;
            FramePlanes zoomed = frame.newPlanes();
            return zoomLens(frame, zoomMap, picture, zoomed) && frame.replacePicture(zoomed);
        }
        FramePlanes bent = frame.newPlanes();
        if (!bendLens(frame, centre, size, double(distortion), picture, bent))
            return false;
        return zoomMap.empty() ? frame.replacePicture(bent) : zoomLens(frame, zoomMap, bent, picture);
    });
}

} // namespace NImage
