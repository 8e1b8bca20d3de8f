/*
 * Distorts a picture by backward maps, which tell for each output pixel where to read. The lens
 * first bends by offsets taken from the pixel's own position, then zooms by absolute positions,
 * and the zoom reads the picture the bend has already changed. An empty map means that a step has
 * nothing to do and is skipped. The zoom of a plain image shares the same map.
 */
#include "ImageEffect/LensRoutines.h"

#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EffectTask.h"
#include "ImageEffect/WarpPass.h"

#include <algorithm>
#include <cmath>

namespace NImage {

namespace {

// Every output pixel's source along one axis, from first at the start to last at the end.
ToolkitImage coordinateMap(int width, int height, int angle, float first, float last)
{
    // The gradient renderer serves as a ramp maker: the grey of the stops is a coordinate in
    // pixels, not a brightness.
    ColorStopMap stops;
    stops[0] = NCore::RGBColor{first, first, first, 255.0};
    stops[1000] = NCore::RGBColor{last, last, last, 255.0};
    ToolkitImage map;
    renderLinearGradient(stops, map, uint64_t(width), uint64_t(height), angle, 1);
    return map;
}

// The toolkit's relative offsets of the bend: each pixel is read at its position minus them. Empty for a
// distortion of about 0.
ToolkitImage bendOffsets(int imageWidth, int imageHeight, const NCore::Point2D& centre,
                         const NCore::Point2D& size, float angle, double distortion)
{
    const double width = size.x;
    const double height = size.y;
    // Written as a negated comparison, the test also catches NaN, and it keeps the divisions by
    // the size below from dividing by zero.
    if (aboutZero(distortion) || !(width > 0.0) || !(height > 0.0))
        return ToolkitImage();
    ToolkitImage mask(imageWidth, imageHeight, 1, 1);
    makeGaussianMask(mask, static_cast<float>(width / 3.0), static_cast<float>(height / 3.0), angle,
                     static_cast<float>(centre.x - width * 0.5), static_cast<float>(centre.y - height * 0.5),
                     false);
    // The field below is in fractions of the size, so the mask, stretched up to the longer side,
    // also turns it into pixels.
    mask.normalize(0.0f, static_cast<float>(std::max(width, height)));
    ToolkitImage field(2, 2, 1, 2);
    const auto left = static_cast<float>(-centre.x / width);
    const auto top = static_cast<float>(-centre.y / height);
    // The corners run from minus the centre's fraction to one more than that: a centre of 100 in a
    // size of 200 gives -0.5 to 0.5. The offset is 0 where the field crosses 0 and grows away from
    // there.
    field(0, 0, 0, 0) = field(0, 1, 0, 0) = left;
    field(1, 0, 0, 0) = field(1, 1, 0, 0) = left + 1.0f;
    field(0, 0, 0, 1) = field(1, 0, 0, 1) = top;
    field(0, 1, 0, 1) = field(1, 1, 0, 1) = top + 1.0f;
    field *= static_cast<float>(std::abs(distortion));
    field.resize(imageWidth, imageHeight, 1, 2, 3, 0, 0);
    // The field was scaled by the magnitude alone, so the direction comes in here. A positive
    // offset right of the centre is subtracted from the position, which reads nearer the centre
    // and so magnifies.
    const float sign = distortion < 0.0 ? -1.0f : 1.0f;
    cimg_forXY(field, x, y) for (int c = 0; c < 2; ++c) field(x, y, 0, c) *= mask(x, y) * sign;
    return field;
}

// The absolute positions the zoom reads each pixel at; empty for a zoom of about 0.
ToolkitImage zoomPositions(int width, int height, float zoom, float bx, float by)
{
    if (width <= 0 || height <= 0 || aboutZero(double(zoom)))
        return ToolkitImage();
    // A zoom of 1 gives a factor of 2 and a zoom of -1 gives 0.5; both branches meet at 1 for a
    // zoom of 0.
    const float factor = zoom >= 0.0f ? zoom + 1.0f : -1.0f / (zoom - 1.0f);
    // With a last column of 100, bx 0.5 and a factor of 2, kept is 0.5 and the map runs from 25 to
    // 75, the middle half. A factor of 0.5 makes kept -1 and the map runs from -50 to 150, beyond
    // the picture.
    const float kept = 1.0f - 1.0f / factor;
    const auto lastX = float(width - 1);
    const auto lastY = float(height - 1);
    ToolkitImage map =
        coordinateMap(width, height, 0, lastX * bx * kept, ((1.0f - bx) / factor + bx) * lastX);
    map.append(coordinateMap(width, height, 90, lastY * by * kept, ((1.0f - by) / factor + by) * lastY), 'c');
    return map;
}

} // namespace

bool applyLensDistortion(EffectFrame& frame, const NCore::Point2D& centre, const NCore::Point2D& size,
                         float angle, double distortion, double zoom)
{
    const int width = frame.width();
    const ToolkitImage bend = bendOffsets(width, frame.height(), centre, size, angle, distortion);
    if (!bend.is_empty() && !warpPicture(frame, WarpEdge::Zero, [&](int y, float* xs, float* ys) {
            const float* dx = bend.data(0, y, 0, 0);
            const float* dy = bend.data(0, y, 0, 1);
            for (int x = 0; x < width; ++x) {
                xs[x] = float(x) - dx[x];
                ys[x] = float(y) - dy[x];
            }
        }))
        return false;
    // The centre is divided by the size next, so a size that isn't positive ends here, with the
    // bend skipped as well.
    if (!(size.x > 0.0) || !(size.y > 0.0))
        return true;
    const ToolkitImage map =
        zoomPositions(width, frame.height(), static_cast<float>(zoom), static_cast<float>(centre.x / size.x),
                      static_cast<float>(centre.y / size.y));
    if (map.is_empty())
        return true;
    return warpPicture(frame, WarpEdge::Zero, [&](int y, float* xs, float* ys) {
        std::copy(map.data(0, y, 0, 0), map.data(0, y, 0, 0) + width, xs);
        std::copy(map.data(0, y, 0, 1), map.data(0, y, 0, 1) + width, ys);
    });
}

void zoomAboutPoint(ToolkitImage& image, float zoom, float bx, float by)
{
    if (image.is_empty() || image.depth() != 1)
        return;
    const ToolkitImage map = zoomPositions(image.width(), image.height(), zoom, bx, by);
    // The arguments are the toolkit's absolute backward mode, linear interpolation and zero
    // boundary.
    if (!map.is_empty())
        image.warp(map, 0, 1, 0);
}

} // namespace NImage
