#include "ImageEffect/LensRoutines.h"

#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EffectTask.h"

#include <algorithm>
#include <cmath>

namespace NImage {

namespace {

// Every output pixel's source along one axis, from first at the start to last at the end.
ToolkitImage coordinateMap(int width, int height, int angle, float first, float last)
{
    ColorStopMap stops;
    stops[0] = NCore::RGBColor{first, first, first, 255.0};
    stops[1000] = NCore::RGBColor{last, last, last, 255.0};
    ToolkitImage map;
    renderLinearGradient(stops, map, uint64_t(width), uint64_t(height), angle, 1);
    return map;
}

} // namespace

bool applyLensDistortion(const NProcess::MTask::Shared& task, ToolkitImage& image,
                         const NCore::Point2D& centre, const NCore::Point2D& size, float angle,
                         double distortion, double zoom)
{
    if (image.is_empty())
        return true;
    const double width = size.x;
    const double height = size.y;
    if (!aboutZero(distortion) && width > 0.0 && height > 0.0) {
        ToolkitImage mask(image.width(), image.height(), 1, 1);
        if (isInterrupted(task))
            return false;
        makeGaussianMask(mask, static_cast<float>(width / 3.0), static_cast<float>(height / 3.0), angle,
                         static_cast<float>(centre.x - width * 0.5),
                         static_cast<float>(centre.y - height * 0.5), false);
        if (isInterrupted(task))
            return false;
        mask.normalize(0.0f, static_cast<float>(std::max(width, height)));
        if (isInterrupted(task))
            return false;
        ToolkitImage field(2, 2, 1, 2);
        const auto left = static_cast<float>(-centre.x / width);
        const auto top = static_cast<float>(-centre.y / height);
        field(0, 0, 0, 0) = field(0, 1, 0, 0) = left;
        field(1, 0, 0, 0) = field(1, 1, 0, 0) = left + 1.0f;
        field(0, 0, 0, 1) = field(1, 0, 0, 1) = top;
        field(0, 1, 0, 1) = field(1, 1, 0, 1) = top + 1.0f;
        if (isInterrupted(task))
            return false;
        field *= static_cast<float>(std::abs(distortion));
        field.resize(image.width(), image.height(), 1, 2, 3, 0, 0);
        if (isInterrupted(task))
            return false;
        const float sign = distortion < 0.0 ? -1.0f : 1.0f;
        cimg_forXY(field, x, y) for (int c = 0; c < 2; ++c) field(x, y, 0, c) *= mask(x, y) * sign;
        if (isInterrupted(task))
            return false;
        // The toolkit's relative warp samples each output pixel at its position minus the offset.
        if (image.depth() == 1)
            image.warp(field, 1, 1, 0);
    }
    if (!aboutZero(zoom) && width > 0.0 && height > 0.0)
        zoomAboutPoint(image, static_cast<float>(zoom), static_cast<float>(centre.x / width),
                       static_cast<float>(centre.y / height));
    return true;
}

void zoomAboutPoint(ToolkitImage& image, float zoom, float bx, float by)
{
    if (image.is_empty() || image.depth() != 1 || aboutZero(double(zoom)))
        return;
    const float factor = zoom >= 0.0f ? zoom + 1.0f : -1.0f / (zoom - 1.0f);
    const float kept = 1.0f - 1.0f / factor;
    const int width = image.width();
    const int height = image.height();
    const auto lastX = float(width - 1);
    const auto lastY = float(height - 1);
    ToolkitImage map =
        coordinateMap(width, height, 0, lastX * bx * kept, ((1.0f - bx) / factor + bx) * lastX);
    map.append(coordinateMap(width, height, 90, lastY * by * kept, ((1.0f - by) / factor + by) * lastY), 'c');
    image.warp(map, 0, 1, 0);
}

} // namespace NImage
