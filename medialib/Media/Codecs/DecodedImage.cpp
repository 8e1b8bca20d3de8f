#include "Media/Codecs/DecodedImage.h"

#include "Core/BandSchedule.h"
#include "Core/WideVectors.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"
#include "Media/SpareImages.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace NMedia {

ToolkitImage* newToolkitImage(unsigned width, unsigned height, unsigned depth, unsigned spectrum)
{
    if (ToolkitImage* spare = SpareImages::take(width, height, depth, spectrum))
        return spare;
    auto* image = new ToolkitImage(width, height, depth, spectrum);
    adviseHugePages(image->data(), image->size() * sizeof(float));
    return image;
}

void faultInPages(ToolkitImage& image)
{
    constexpr std::size_t pageFloats = 4096 / sizeof(float);
    constexpr std::size_t pieceFloats = std::size_t(1) << 21;
    const std::size_t values = image.size();
    if (values < 2 * pieceFloats)
        return;
    float* data = image.data();
    const int pieces = static_cast<int>((values + pieceFloats - 1) / pieceFloats);
    const auto touch = [data, values](int first, int last) {
        const std::size_t end = std::min(values, std::size_t(last) * pieceFloats);
        for (std::size_t i = std::size_t(first) * pieceFloats; i < end; i += pageFloats)
            data[i] = 0.0f;
    };
    // Nothing a piece does can fail.
    (void)NCore::BandSchedule::pool().runBands(pieces, touch, {}, 1);
}

void adviseHugePages(void* data, std::size_t bytes)
{
    constexpr uintptr_t hugePage = uintptr_t(1) << 21;
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t end = start + bytes;
    const uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const uintptr_t last = end & ~(hugePage - 1);
    // Where the system has no huge pages to give, the buffer is as it would be.
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

namespace {

std::atomic<uint64_t> decodedPictures{0};
std::atomic<uint64_t> decodedPixels{0};

} // namespace

DecodedImage::Tally DecodedImage::tally()
{
    return Tally{decodedPictures.load(), decodedPixels.load()};
}

DecodedImage::~DecodedImage()
{
    SpareImages::release(m_image);
}

bool DecodedImage::withinLimit(uint64_t width, uint64_t height, uint64_t depth, NCore::MessageLog* log)
{
    if (width == 0 || height == 0 || depth == 0) {
        NCore::reportError(log, "the picture has no pixels");
        return false;
    }
    const uint64_t limit = MImage::getPixelLimit();
    const bool fits = width <= std::numeric_limits<uint32_t>::max() &&
                      height <= std::numeric_limits<uint32_t>::max() && width <= limit / height &&
                      depth <= limit / (width * height);
    if (!fits) {
        NCore::reportError(log, "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                    (depth > 1 ? " x " + std::to_string(depth) : std::string()) +
                                    " pixels is larger than the " + std::to_string(limit) +
                                    " pixels an image may hold");
        return false;
    }
    return true;
}

bool DecodedImage::allocate(uint64_t width, uint64_t height, uint64_t depth, uint64_t spectrum,
                            NCore::MessageLog* log)
{
    SpareImages::release(m_image);
    m_image = nullptr;
    m_data = nullptr;
    m_width = m_height = m_depth = m_spectrum = 0;
    if (!withinLimit(width, height, depth, log))
        return false;
    if (spectrum == 0 || spectrum > 4) {
        NCore::reportError(log, "pictures of " + std::to_string(spectrum) + " channels cannot be read");
        return false;
    }
    const bool intoTarget = m_target && spectrum == 3 && m_target->spectrum() >= 3 &&
                            uint64_t(m_target->width()) == width && uint64_t(m_target->height()) == height &&
                            uint64_t(m_target->depth()) == depth;
    try {
        if (intoTarget)
            m_image = new ToolkitImage(m_target->data(), m_target->width(), m_target->height(),
                                       m_target->depth(), 3, true);
        else
            m_image = newToolkitImage(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      static_cast<unsigned>(depth), static_cast<unsigned>(spectrum));
    } catch (const std::exception&) {
        NCore::reportError(log, "there is not enough memory for a picture of " + std::to_string(width) +
                                    " x " + std::to_string(height) + " pixels");
        return false;
    }
    m_touchedTarget = m_touchedTarget || intoTarget;
    // A reader fills the buffer row after row, on one thread: the system's first touch of its pages goes
    // on every core beforehand instead.
    if (!intoTarget)
        faultInPages(*m_image);
    m_data = m_image->data();
    m_width = static_cast<uint32_t>(width);
    m_height = static_cast<uint32_t>(height);
    m_depth = static_cast<uint32_t>(depth);
    m_spectrum = static_cast<uint32_t>(spectrum);
    ++decodedPictures;
    decodedPixels += width * height * depth;
    return true;
}

bool DecodedImage::inTarget() const
{
    return m_image && m_target && m_image->is_shared() && m_image->data() == m_target->data();
}

void DecodedImage::scale(float factor)
{
    if (!m_image)
        return;
    float* values = m_image->data();
    const std::size_t count = m_image->size();
    for (std::size_t i = 0; i < count; ++i)
        values[i] *= factor;
}

float DecodedImage::maximum() const
{
    return m_image && !m_image->is_empty() ? m_image->max() : 0.0f;
}

void DecodedImage::keepChannels(unsigned count)
{
    if (!m_image || count >= m_spectrum || count == 0)
        return;
    // The planes are contiguous, so dropping the last ones keeps the data in place.
    auto* kept = new ToolkitImage(m_image->get_shared_channels(0, count - 1), false);
    SpareImages::release(m_image);
    m_image = kept;
    m_data = kept->data();
    m_spectrum = count;
}

void DecodedImage::adopt(ToolkitImage* image)
{
    if (image != m_image)
        SpareImages::release(m_image);
    m_image = image;
    m_data = image ? image->data() : nullptr;
    m_width = image ? image->width() : 0;
    m_height = image ? image->height() : 0;
    m_depth = image ? image->depth() : 0;
    m_spectrum = image ? image->spectrum() : 0;
}

ToolkitImage* DecodedImage::release()
{
    ToolkitImage* image = m_image;
    m_image = nullptr;
    m_data = nullptr;
    m_width = m_height = m_depth = m_spectrum = 0;
    return image;
}

// The conversions between interleaved file samples and the planar buffer are written as plain loops over
// contiguous arrays, without branches in their bodies, so that the compiler vectorises them; they are
// compiled twice (Core/WideVectors.h).
namespace {

template <class Sample, unsigned Stride>
ZAVREK_WIDE_INLINE void spreadFixed(const Sample* __restrict samples, std::size_t count, float factor,
                                    float* first, std::size_t step)
{
    float* __restrict to[Stride];
    for (unsigned c = 0; c < Stride; ++c)
        to[c] = first + c * step;
    if (factor == 1.0f) {
        for (std::size_t x = 0; x < count; ++x)
            for (unsigned c = 0; c < Stride; ++c)
                to[c][x] = static_cast<float>(samples[x * Stride + c]);
    } else {
        for (std::size_t x = 0; x < count; ++x)
            for (unsigned c = 0; c < Stride; ++c)
                to[c][x] = static_cast<float>(samples[x * Stride + c]) * factor;
    }
}

template <class Sample>
ZAVREK_WIDE_INLINE void spreadAny(const Sample* samples, unsigned stride, unsigned channels,
                                  std::size_t count, float factor, float* first, std::size_t step)
{
    // Pixels of as many samples as channels are the rule; files with extra samples take the general loop.
    if (stride == channels) {
        switch (stride) {
        case 1:
            return spreadFixed<Sample, 1>(samples, count, factor, first, step);
        case 2:
            return spreadFixed<Sample, 2>(samples, count, factor, first, step);
        case 3:
            return spreadFixed<Sample, 3>(samples, count, factor, first, step);
        case 4:
            return spreadFixed<Sample, 4>(samples, count, factor, first, step);
        default:
            break;
        }
    }
    for (unsigned c = 0; c < channels; ++c) {
        float* __restrict to = first + c * step;
        const Sample* from = samples + c;
        if (factor == 1.0f)
            for (std::size_t x = 0; x < count; ++x)
                to[x] = static_cast<float>(from[x * stride]);
        else
            for (std::size_t x = 0; x < count; ++x)
                to[x] = static_cast<float>(from[x * stride]) * factor;
    }
}

template <class Sample>
void spreadBaseline(const Sample* samples, unsigned stride, unsigned channels, std::size_t count,
                    float factor, float* first, std::size_t step)
{
    spreadAny(samples, stride, channels, count, factor, first, step);
}

#ifdef ZAVREK_WIDE_VECTORS
template <class Sample>
ZAVREK_WIDE_TARGET void spreadWide(const Sample* samples, unsigned stride, unsigned channels,
                                   std::size_t count, float factor, float* first, std::size_t step)
{
    spreadAny(samples, stride, channels, count, factor, first, step);
}
#endif

// File samples are made a block of pixels at a time: each channel is clamped into a float block, rounded into
// a block of samples, and the blocks are then interleaved; each step is a branch-free loop.
constexpr unsigned packBlock = 256;

// Clamped to 0..255, with a NaN ending at 0.
ZAVREK_WIDE_INLINE void clampBlock(const float* __restrict from, float* __restrict to, unsigned count)
{
    for (unsigned x = 0; x < count; ++x) {
        float v = from[x];
        v = v > 0.0f ? v : 0.0f;
        v = v < 255.0f ? v : 255.0f;
        to[x] = v;
    }
}

ZAVREK_WIDE_INLINE void compositeBlock(const float* __restrict from, const float* __restrict alpha,
                                       float* __restrict to, unsigned count)
{
    for (unsigned x = 0; x < count; ++x) {
        float v = from[x] * (alpha[x] / 255.0f);
        v = v > 0.0f ? v : 0.0f;
        v = v < 255.0f ? v : 255.0f;
        to[x] = v;
    }
}

// Values are in 0..255, so the signed conversion (which vectorises) truncates as the unsigned one would.
template <class Sample, bool Wide>
ZAVREK_WIDE_INLINE void roundBlock(const float* __restrict from, Sample* __restrict to, unsigned count)
{
    for (unsigned x = 0; x < count; ++x) {
        float v = from[x];
        if (Wide)
            v *= 257.0f;
        to[x] = static_cast<Sample>(static_cast<int32_t>(v + 0.5f));
    }
}

template <class Sample, unsigned Channels>
ZAVREK_WIDE_INLINE void interleaveBlock(const Sample (*blocks)[packBlock], Sample* __restrict out,
                                        unsigned count)
{
    for (unsigned x = 0; x < count; ++x)
        for (unsigned k = 0; k < Channels; ++k)
            out[x * Channels + k] = blocks[k][x];
}

template <class Sample, bool Wide, unsigned Channels>
ZAVREK_WIDE_INLINE void packFixed(const SampleLayout& layout, const PlanarView& image, uint32_t y, uint32_t z,
                                  Sample* out)
{
    const std::size_t rowOffset = static_cast<std::size_t>(y) * image.width;
    const float* alpha = layout.compositeAlpha >= 0
                             ? image.plane(static_cast<unsigned>(layout.compositeAlpha), z) + rowOffset
                             : nullptr;
    const float* from[Channels];
    bool composite[Channels];
    for (unsigned k = 0; k < Channels; ++k) {
        from[k] = image.plane(static_cast<unsigned>(layout.source[k]), z) + rowOffset;
        composite[k] = alpha && static_cast<int>(k) != layout.fileAlpha;
    }
    alignas(64) float clamped[packBlock];
    alignas(64) Sample blocks[Channels][packBlock];
    for (uint32_t x0 = 0; x0 < image.width; x0 += packBlock) {
        const unsigned count = std::min<uint32_t>(packBlock, image.width - x0);
        for (unsigned k = 0; k < Channels; ++k) {
            if (composite[k])
                compositeBlock(from[k] + x0, alpha + x0, clamped, count);
            else
                clampBlock(from[k] + x0, clamped, count);
            roundBlock<Sample, Wide>(clamped, Channels == 1 ? out + x0 : blocks[k], count);
        }
        if (Channels > 1)
            interleaveBlock<Sample, Channels>(blocks, out + static_cast<std::size_t>(x0) * Channels, count);
    }
}

template <class Sample, bool Wide>
ZAVREK_WIDE_INLINE void packAny(const SampleLayout& layout, const PlanarView& image, uint32_t y, uint32_t z,
                                Sample* out)
{
    switch (layout.channels) {
    case 1:
        return packFixed<Sample, Wide, 1>(layout, image, y, z, out);
    case 2:
        return packFixed<Sample, Wide, 2>(layout, image, y, z, out);
    case 3:
        return packFixed<Sample, Wide, 3>(layout, image, y, z, out);
    default:
        return packFixed<Sample, Wide, 4>(layout, image, y, z, out);
    }
}

void packBaseline(const SampleLayout& layout, const PlanarView& image, uint32_t y, uint32_t z, void* out)
{
    if (layout.bits == 16)
        packAny<uint16_t, true>(layout, image, y, z, static_cast<uint16_t*>(out));
    else
        packAny<uint8_t, false>(layout, image, y, z, static_cast<uint8_t*>(out));
}

#ifdef ZAVREK_WIDE_VECTORS
ZAVREK_WIDE_TARGET void packWide(const SampleLayout& layout, const PlanarView& image, uint32_t y, uint32_t z,
                                 void* out)
{
    if (layout.bits == 16)
        packAny<uint16_t, true>(layout, image, y, z, static_cast<uint16_t*>(out));
    else
        packAny<uint8_t, false>(layout, image, y, z, static_cast<uint8_t*>(out));
}
#endif

} // namespace

template <class Sample>
void spreadSamples(const Sample* samples, unsigned stride, unsigned channels, std::size_t count, float factor,
                   float* first, std::size_t planeStep)
{
#ifdef ZAVREK_WIDE_VECTORS
    if (NCore::WideVectors::available())
        return spreadWide(samples, stride, channels, count, factor, first, planeStep);
#endif
    spreadBaseline(samples, stride, channels, count, factor, first, planeStep);
}

template void spreadSamples(const uint8_t*, unsigned, unsigned, std::size_t, float, float*, std::size_t);
template void spreadSamples(const uint16_t*, unsigned, unsigned, std::size_t, float, float*, std::size_t);
template void spreadSamples(const float*, unsigned, unsigned, std::size_t, float, float*, std::size_t);

void SampleLayout::pack(const PlanarView& image, uint32_t y, uint32_t z, void* out) const
{
    if (channels < 1 || channels > 4)
        return;
#ifdef ZAVREK_WIDE_VECTORS
    if (NCore::WideVectors::available())
        return packWide(*this, image, y, z, out);
#endif
    packBaseline(*this, image, y, z, out);
}

} // namespace NMedia
