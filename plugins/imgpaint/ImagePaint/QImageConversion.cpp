#include "ImagePaint/QImageConversion.h"

#include "Media/ImageToolkit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace NImage {

namespace {

int byteOf(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<int>(value);
}

// The Qt image in 32-bit pixels, keeping whether it has alpha.
QImage wordImage(const QImage& qimage)
{
    if (qimage.depth() == 32)
        return qimage;
    return qimage.convertToFormat(qimage.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

NMedia::ToolkitImage* toolkitOf(const NMedia::MImage::Shared& image)
{
    return static_cast<NMedia::ToolkitImage*>(image->getImage());
}

} // namespace

void qImageToPixels(const QImage& qimage, float* pixels, bool withAlpha)
{
    const int width = qimage.width();
    const int height = qimage.height();
    const size_t plane = static_cast<size_t>(width) * static_cast<size_t>(height);
    float* red = pixels;
    float* green = pixels + plane;
    float* blue = pixels + 2 * plane;
    float* alpha = withAlpha ? pixels + 3 * plane : nullptr;
    const auto copy = [&](size_t at, uint32_t word) {
        red[at] = static_cast<float>((word >> 16) & 0xFFu);
        green[at] = static_cast<float>((word >> 8) & 0xFFu);
        blue[at] = static_cast<float>(word & 0xFFu);
        if (alpha)
            alpha[at] = static_cast<float>(word >> 24);
    };
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(qimage.constScanLine(y));
        const size_t start = static_cast<size_t>(y) * static_cast<size_t>(width);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            copy(start + x, row[x]);
            copy(start + x + 1, row[x + 1]);
            copy(start + x + 2, row[x + 2]);
            copy(start + x + 3, row[x + 3]);
        }
        for (; x < width; ++x)
            copy(start + x, row[x]);
    }
}

bool qImageToImage(const QImage& qimage, const NMedia::MImage::Shared& image)
{
    if (!image || qimage.isNull())
        return false;
    const QImage source = wordImage(qimage);
    const int width = source.width();
    const int height = source.height();
    const bool withAlpha = qimage.hasAlphaChannel();
    const int needed = withAlpha ? 4 : 3;
    const auto* pixels = toolkitOf(image);
    // The pixel loop addresses the planes of a flat buffer.
    if (!pixels || pixels->width() != width || pixels->height() != height || pixels->depth() != 1 ||
        pixels->spectrum() < needed)
        image->initialize(width, height, 1, static_cast<unsigned>(needed));
    if (!image->getImage())
        return false;
    qImageToPixels(source, image->getPixels(), withAlpha);
    return true;
}

bool qImageIntoImage(const QImage& qimage, const NMedia::MImage::Shared& image)
{
    if (!image || qimage.isNull())
        return false;
    auto* pixels = toolkitOf(image);
    if (!pixels || pixels->width() != qimage.width() || pixels->height() != qimage.height())
        return qImageToImage(qimage, image);
    const QImage source = wordImage(qimage);
    const bool alpha = qimage.hasAlphaChannel();
    const int channels = pixels->spectrum();
    const bool grey = channels < 3;
    const int alphaChannel = channels == 2 ? 1 : (channels >= 4 ? 3 : -1);
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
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

QRect opaqueRect(const QImage& qimage)
{
    if (qimage.isNull())
        return QRect();
    const QImage source = wordImage(qimage);
    const int width = source.width();
    const int height = source.height();
    int left = width;
    int top = height;
    int right = 0;
    int bottom = 0;
    bool any = false;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) == 0)
                continue;
            any = true;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return any ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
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
