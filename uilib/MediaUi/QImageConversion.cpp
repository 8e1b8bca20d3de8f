#include "MediaUi/QImageConversion.h"

#include "Core/BandSchedule.h"
#include "Media/MImage.h"

#include <atomic>
#include <cmath>

namespace NImage {

namespace {

// NaN fails the first test and becomes 0; the infinities end at the bounds. The clamped value goes
// through a signed conversion, which the processor does for a whole vector at once (the unsigned one it
// has not without AVX-512).
inline uint32_t toByte(float value)
{
    value = value > 0.f ? value : 0.f;
    value = value < 255.f ? value : 255.f;
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

bool is32Bit(const QImage& image)
{
    return !image.isNull() && image.depth() == 32;
}

// Pictures of fewer rows are converted on the calling thread: handing them to the pool costs more than
// it saves.
constexpr int kBandedRows = 128;

// One row of the planes into words: its own arguments and unaliased pointers, so that the loop is vector
// code. Answers the AND of the words written (its top byte is 255 when every pixel is opaque).
template <int Planes>
uint32_t convertRow(const float* __restrict p0, size_t plane, uint32_t* __restrict row, int width)
{
    uint32_t alphas = 0xFF000000u;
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
            word = (toByte(p0[3 * plane + x]) << 24) | (toByte(p0[x]) << 16) | (toByte(p0[plane + x]) << 8) |
                   toByte(p0[2 * plane + x]);
        }
        row[x] = word;
        alphas &= word;
    }
    return alphas;
}

// One pass over the rows. Each row depends on its own samples alone, so the rows run in bands on the
// program's pool; the target's rows are reached through its buffer, taken once on
// the calling thread, as a QImage may not be detached from several threads. Answers whether every pixel
// came out opaque.
template <int Planes> bool convert(const float* pixels, QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    const size_t plane = size_t(width) * size_t(height);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::atomic<bool> translucent{false};
    const auto rows = [&](int y0, int y1) {
        uint32_t alphas = 0xFF000000u;
        for (int y = y0; y < y1; ++y)
            alphas &= convertRow<Planes>(pixels + size_t(y) * size_t(width), plane,
                                         reinterpret_cast<uint32_t*>(bits + stride * y), width);
        if ((alphas & 0xFF000000u) != 0xFF000000u)
            translucent.store(true, std::memory_order_relaxed);
    };
    if (height < kBandedRows) {
        rows(0, height);
    } else {
        const auto settings = NCore::BandSchedule::current();
        (void)NCore::BandSchedule::pool().runBands(height, rows, {}, settings.bandRows, settings.threads);
    }
    return !translucent.load(std::memory_order_relaxed);
}

// Converts into the target and tells whether every pixel is opaque.
bool convertPlanes(const float* pixels, uint64_t planes, QImage& image, bool& opaque)
{
    if (!pixels || planes == 0 || !is32Bit(image))
        return false;
    switch (planes) {
    case 1:
        opaque = convert<1>(pixels, image);
        break;
    case 2:
        opaque = convert<2>(pixels, image);
        break;
    case 4:
        opaque = convert<4>(pixels, image);
        break;
    default:
        opaque = convert<3>(pixels, image);
        break;
    }
    return true;
}

bool fitsTarget(const std::shared_ptr<NMedia::MImage>& image, const QImage& qimage)
{
    return image && image->getDepth() == 1 && image->getSpectrum() != 0 &&
           uint64_t(qimage.width()) == image->getWidth() && uint64_t(qimage.height()) == image->getHeight();
}

} // namespace

bool planarToQImage(const float* pixels, QImage& image, bool hasAlpha)
{
    return planarToQImage(pixels, hasAlpha ? 4 : 3, image);
}

bool planarToQImage(const float* pixels, uint64_t planes, QImage& image)
{
    bool opaque = false;
    return convertPlanes(pixels, planes, image, opaque);
}

bool imageToArgb32(const std::shared_ptr<NMedia::MImage>& image, QImage& qimage)
{
    return fitsTarget(image, qimage) && planarToQImage(image->getPixels(), image->getSpectrum(), qimage);
}

bool imageToDisplayImage(const std::shared_ptr<NMedia::MImage>& image, QImage& qimage)
{
    bool opaque = false;
    if (!fitsTarget(image, qimage) ||
        !convertPlanes(image->getPixels(), image->getSpectrum(), qimage, opaque))
        return false;
    // The words are the same in both formats (an opaque pixel's alpha byte is 255): only the format's
    // name changes, without a copy when the target is not shared.
    (void)qimage.reinterpretAsFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    return true;
}

} // namespace NImage
