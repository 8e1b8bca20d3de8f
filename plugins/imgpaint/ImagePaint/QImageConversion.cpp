#include "ImagePaint/QImageConversion.h"

#include "Media/ImageToolkit.h"

#include <cstdint>

namespace NImage {

namespace {

// Rounded half away from zero and clamped; NaN gives 0. In double precision v + 0.5 is exact for every float
// between 0 and 255, so the truncation rounds as lround does, at a third of its cost.
inline uint32_t byteOf(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint32_t>(static_cast<double>(value) + 0.5);
}

} // namespace

bool qImageToImage(const QImage& qimage, const NMedia::MImage::Shared& image)
{
    if (!image || qimage.isNull())
        return false;
    const int width = qimage.width();
    const int height = qimage.height();
    const bool alpha = qimage.hasAlphaChannel();
    auto* pixels = static_cast<NMedia::ToolkitImage*>(image->getImage());
    if (!pixels || pixels->width() != width || pixels->height() != height) {
        image->initialize(width, height, 1, alpha ? 4u : 3u);
        pixels = static_cast<NMedia::ToolkitImage*>(image->getImage());
        if (!pixels)
            return false;
    }
    const QImage source =
        qimage.format() == QImage::Format_ARGB32 ? qimage : qimage.convertToFormat(QImage::Format_ARGB32);
    const int channels = pixels->spectrum();
    const bool grey = channels < 3;
    const int alphaChannel = channels == 2 || channels >= 4 ? (grey ? 1 : 3) : -1;
    // The buffer's channels are planes; each row is written plane by plane.
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        if (grey) {
            float* value = pixels->data(0, y, 0, 0);
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = line[x];
                value[x] = static_cast<float>(qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0f;
            }
        } else {
            float* red = pixels->data(0, y, 0, 0);
            float* green = pixels->data(0, y, 0, 1);
            float* blue = pixels->data(0, y, 0, 2);
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = line[x];
                red[x] = static_cast<float>(qRed(pixel));
                green[x] = static_cast<float>(qGreen(pixel));
                blue[x] = static_cast<float>(qBlue(pixel));
            }
        }
        if (alpha && alphaChannel >= 0) {
            float* value = pixels->data(0, y, 0, alphaChannel);
            for (int x = 0; x < width; ++x)
                value[x] = static_cast<float>(qAlpha(line[x]));
        }
    }
    return true;
}

bool imageToQImage(const NMedia::MImage::Shared& image, QImage& qimage)
{
    const auto* pixels = image ? static_cast<const NMedia::ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels || pixels->is_empty() || qimage.isNull() || pixels->width() != qimage.width() ||
        pixels->height() != qimage.height())
        return false;
    if (qimage.format() != QImage::Format_ARGB32)
        qimage = qimage.convertToFormat(QImage::Format_ARGB32);
    const int channels = pixels->spectrum();
    const bool grey = channels < 3;
    const int alphaChannel = channels == 2 ? 1 : (channels >= 4 ? 3 : -1);
    const int width = qimage.width();
    for (int y = 0; y < qimage.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(qimage.scanLine(y));
        const float* red = pixels->data(0, y, 0, 0);
        const float* green = grey ? red : pixels->data(0, y, 0, 1);
        const float* blue = grey ? red : pixels->data(0, y, 0, 2);
        const float* alpha = alphaChannel >= 0 ? pixels->data(0, y, 0, alphaChannel) : nullptr;
        for (int x = 0; x < width; ++x) {
            const uint32_t a = alpha ? byteOf(alpha[x]) : 255u;
            line[x] = (a << 24) | (byteOf(red[x]) << 16) | (byteOf(green[x]) << 8) | byteOf(blue[x]);
        }
    }
    return true;
}

} // namespace NImage
