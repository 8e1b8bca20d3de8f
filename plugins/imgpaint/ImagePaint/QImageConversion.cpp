#include "ImagePaint/QImageConversion.h"

#include "Media/ImageToolkit.h"

#include <cmath>

namespace NImage {

namespace {

int byteOf(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<int>(std::lround(value));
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
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            if (grey) {
                (*pixels)(x, y, 0, 0) = static_cast<float>(qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0f;
            } else {
                (*pixels)(x, y, 0, 0) = static_cast<float>(qRed(pixel));
                (*pixels)(x, y, 0, 1) = static_cast<float>(qGreen(pixel));
                (*pixels)(x, y, 0, 2) = static_cast<float>(qBlue(pixel));
            }
            if (alpha && alphaChannel >= 0)
                (*pixels)(x, y, 0, alphaChannel) = static_cast<float>(qAlpha(pixel));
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
    for (int y = 0; y < qimage.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(qimage.scanLine(y));
        for (int x = 0; x < qimage.width(); ++x) {
            const int r = byteOf((*pixels)(x, y, 0, 0));
            const int g = grey ? r : byteOf((*pixels)(x, y, 0, 1));
            const int b = grey ? r : byteOf((*pixels)(x, y, 0, 2));
            const int a = alphaChannel >= 0 ? byteOf((*pixels)(x, y, 0, alphaChannel)) : 255;
            line[x] = qRgba(r, g, b, a);
        }
    }
    return true;
}

} // namespace NImage
