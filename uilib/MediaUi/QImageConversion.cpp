#include "MediaUi/QImageConversion.h"

#include "Core/BandSchedule.h"
#include "Media/MImage.h"

#include <cmath>

namespace NImage {

namespace {

// NaN fails the first test and becomes 0; the infinities end at the bounds.
inline uint32_t toByte(float value)
{
    value = value > 0.f ? value : 0.f;
    value = value < 255.f ? value : 255.f;
    return static_cast<uint32_t>(value);
}

bool is32Bit(const QImage& image)
{
    return !image.isNull() && image.depth() == 32;
}

// Pictures of fewer rows are converted on the calling thread: handing them to the pool costs more than
// it saves.
constexpr int kBandedRows = 128;

// One pass, one row pointer per row; the planes are read through their own pointers so that the inner
// loop has nothing to do but load, clamp and pack. Each row depends on its own samples alone, so the rows
// run in bands on the program's pool; the target's rows are reached through its buffer, taken once on
// the calling thread, as a QImage may not be detached from several threads.
template <int Planes> void convert(const float* pixels, QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    const size_t plane = size_t(width) * size_t(height);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto rows = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bits + stride * y);
            const float* p0 = pixels + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                uint32_t word;
                if constexpr (Planes == 1) {
                    const uint32_t grey = toByte(p0[x]);
                    word = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
                } else if constexpr (Planes == 2) {
                    const uint32_t grey = toByte(p0[x]);
                    word = (toByte(p0[plane + x]) << 24) | (grey << 16) | (grey << 8) | grey;
                } else if constexpr (Planes == 3) {
                    word = 0xFF000000u | (toByte(p0[x]) << 16) | (toByte(p0[plane + x]) << 8) |
                           toByte(p0[2 * plane + x]);
                } else {
                    word = (toByte(p0[3 * plane + x]) << 24) | (toByte(p0[x]) << 16) |
                           (toByte(p0[plane + x]) << 8) | toByte(p0[2 * plane + x]);
                }
                row[x] = word;
            }
        }
    };
    if (height < kBandedRows) {
        rows(0, height);
        return;
    }
    const auto settings = NCore::BandSchedule::current();
    (void)NCore::BandSchedule::pool().runBands(height, rows, {}, settings.bandRows, settings.threads);
}

} // namespace

bool planarToQImage(const float* pixels, QImage& image, bool hasAlpha)
{
    return planarToQImage(pixels, hasAlpha ? 4 : 3, image);
}

bool planarToQImage(const float* pixels, uint64_t planes, QImage& image)
{
    if (!pixels || planes == 0 || !is32Bit(image))
        return false;
    switch (planes) {
    case 1:
        convert<1>(pixels, image);
        break;
    case 2:
        convert<2>(pixels, image);
        break;
    case 4:
        convert<4>(pixels, image);
        break;
    default:
        convert<3>(pixels, image);
        break;
    }
    return true;
}

bool imageToQImage(const std::shared_ptr<NMedia::MImage>& image, QImage& qimage)
{
    if (!image || image->getDepth() != 1 || image->getSpectrum() == 0)
        return false;
    if (uint64_t(qimage.width()) != image->getWidth() || uint64_t(qimage.height()) != image->getHeight())
        return false;
    return planarToQImage(image->getPixels(), image->getSpectrum(), qimage);
}

} // namespace NImage
