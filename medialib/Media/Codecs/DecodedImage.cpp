#include "Media/Codecs/DecodedImage.h"

#include "Core/BandSchedule.h"
#include "Core/WideVectors.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace NMedia {

namespace {

// Pages are made resident a piece of this many values at a time on each thread: four huge pages.
constexpr std::size_t pieceFloats = std::size_t(1) << 21;
// The first stretch of rows faulted in holds about this many values over all its planes; smaller buffers
// fault in as they are written.
constexpr std::size_t firstStretchFloats = std::size_t(1) << 22;

// Added to a byte to fault its page in for writing; read at each use, so that the addition is not taken
// for one that does nothing and made a read.
volatile unsigned char unchangedByte = 0;

// 2^28 pixels: beyond any camera, and a 4-channel float buffer of it still fits in memory.
std::atomic<uint64_t> pixelLimitValue{uint64_t(1) << 28};

std::atomic<uint64_t> decodedPictures{0};
std::atomic<uint64_t> decodedPixels{0};

} // namespace

ToolkitImage* newToolkitImage(unsigned width, unsigned height, unsigned depth, unsigned spectrum, bool* fresh)
{
    if (ToolkitImage* spare = SpareImages::take(width, height, depth, spectrum)) {
        if (fresh)
            *fresh = false;
        return spare;
    }
    auto* image = new ToolkitImage(width, height, depth, spectrum);
    adviseHugePages(image->data(), image->size() * sizeof(float));
    if (fresh)
        *fresh = true;
    return image;
}

void faultInPages(float* first, std::size_t count, std::size_t segments, std::size_t step)
{
    if (count == 0 || segments == 0)
        return;
    const std::size_t perSegment = (count + pieceFloats - 1) / pieceFloats;
    const auto populate = [=](int from, int to) {
        constexpr std::size_t page = 4096;
        for (int piece = from; piece < to; ++piece) {
            const std::size_t segment = static_cast<std::size_t>(piece) / perSegment;
            const std::size_t offset = static_cast<std::size_t>(piece) % perSegment * pieceFloats;
            auto* begin = reinterpret_cast<unsigned char*>(first + segment * step + offset);
            auto* const end = begin + std::min(pieceFloats, count - offset) * sizeof(float);
            // Each page is written to without changing what it holds, so that it faults in under its own
            // mapping's lock. The system's call that populates a range holds the lock of the whole address
            // space for as long as it takes, and every other thread that maps memory meanwhile (a new
            // thread's stack, a large allocation, the window being built) waits for it.
            for (unsigned char* at = begin; at < end;
                 at = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(at) | (page - 1)) + 1))
                (void)__atomic_fetch_add(at, unchangedByte, __ATOMIC_RELAXED);
        }
    };
    const int pieces = static_cast<int>(perSegment * segments);
    // Nothing a piece does can fail.
    (void)NCore::BandSchedule::pool().runBands(pieces, populate, {}, 1);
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

void releasePages(float* first, std::size_t count)
{
    // Whole huge pages alone: giving back part of one splits it, which takes a lock every thread of the
    // process waits for.
    constexpr uintptr_t hugePage = uintptr_t(1) << 21;
    const auto start = reinterpret_cast<uintptr_t>(first);
    const uintptr_t low = (start + hugePage - 1) & ~(hugePage - 1);
    const uintptr_t high = (start + count * sizeof(float)) & ~(hugePage - 1);
    if (high > low)
        ::madvise(reinterpret_cast<void*>(low), high - low, MADV_DONTNEED);
}

void blackenPages(float* first, std::size_t count)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(first);
    const uintptr_t end = start + count * sizeof(float);
    const uintptr_t low = std::min(end, (start + page - 1) & ~(page - 1));
    const uintptr_t high = std::max(low, end & ~(page - 1));
    std::memset(first, 0, low - start);
    if (high > low && ::madvise(reinterpret_cast<void*>(low), high - low, MADV_DONTNEED) != 0)
        std::memset(reinterpret_cast<void*>(low), 0, high - low);
    std::memset(reinterpret_cast<void*>(high), 0, end - high);
}

void clearOnEveryCore(float* first, std::size_t count)
{
    constexpr std::size_t piece = std::size_t(1) << 20;
    const int pieces = static_cast<int>((count + piece - 1) / piece);
    const auto clear = [first, count](int from, int to) {
        const std::size_t begin = std::size_t(from) * piece;
        const std::size_t end = std::min(count, std::size_t(to) * piece);
        std::memset(first + begin, 0, (end - begin) * sizeof(float));
    };
    if (pieces < 2 || !NCore::BandSchedule::pool().runBands(pieces, clear, {}, 1))
        clear(0, pieces);
}

uint64_t DecodedImage::pixelLimit()
{
    return pixelLimitValue.load(std::memory_order_relaxed);
}

void DecodedImage::setPixelLimit(uint64_t pixels)
{
    pixelLimitValue.store(pixels, std::memory_order_relaxed);
}

DecodedImage::Tally DecodedImage::tally()
{
    return Tally{decodedPictures.load(), decodedPixels.load()};
}

DecodedImage::~DecodedImage()
{
    SpareImages::release(m_image);
}

std::string DecodedImage::subject() const
{
    return m_source.empty() ? std::string("the file") : "\"" + m_source + "\"";
}

bool DecodedImage::withinLimit(const std::string& path, uint64_t width, uint64_t height, uint64_t depth,
                               NCore::MessageLog* log)
{
    if (width == 0 || height == 0 || depth == 0) {
        NCore::reportError(log, "\"" + path + "\" cannot be read: its picture has no pixels");
        return false;
    }
    const uint64_t limit = pixelLimit();
    const bool fits = width <= std::numeric_limits<uint32_t>::max() &&
                      height <= std::numeric_limits<uint32_t>::max() && width <= limit / height &&
                      depth <= limit / (width * height);
    if (!fits) {
        NCore::reportError(
            log, "\"" + path + "\" cannot be read: its picture of " + std::to_string(width) + " x " +
                     std::to_string(height) + (depth > 1 ? " x " + std::to_string(depth) : std::string()) +
                     " pixels is larger than the " + std::to_string(limit) + " pixels an image may hold");
        return false;
    }
    return true;
}

bool DecodedImage::allocate(uint64_t width, uint64_t height, uint64_t depth, uint64_t spectrum,
                            NCore::MessageLog* log)
{
    if (!make(width, height, depth, spectrum, log))
        return false;
    ++decodedPictures;
    decodedPixels += width * height * depth;
    return true;
}

bool DecodedImage::make(uint64_t width, uint64_t height, uint64_t depth, uint64_t spectrum,
                        NCore::MessageLog* log)
{
    install(nullptr, false);
    if (!withinLimit(m_source, width, height, depth, log))
        return false;
    if (spectrum == 0 || spectrum > 4) {
        NCore::reportError(log, subject() + " holds a picture of " + std::to_string(spectrum) +
                                    " channels, which cannot be read");
        return false;
    }
    const bool intoTarget = m_target && spectrum == 3 && m_target->spectrum() >= 3 &&
                            uint64_t(m_target->width()) == width && uint64_t(m_target->height()) == height &&
                            uint64_t(m_target->depth()) == depth;
    ToolkitImage* image = nullptr;
    bool fresh = false;
    try {
        if (intoTarget)
            image = new ToolkitImage(m_target->data(), m_target->width(), m_target->height(),
                                     m_target->depth(), 3, true);
        else
            image = newToolkitImage(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                    static_cast<unsigned>(depth), static_cast<unsigned>(spectrum), &fresh);
    } catch (const std::exception&) {
        NCore::reportError(log, "there is not enough memory for the picture of " + std::to_string(width) +
                                    " x " + std::to_string(height) + " pixels of " + subject());
        return false;
    }
    m_touchedTarget = m_touchedTarget || intoTarget;
    install(image, fresh || (intoTarget && SpareImages::givesPagesBack()));
    return true;
}

void DecodedImage::install(ToolkitImage* image, bool fresh)
{
    if (image != m_image)
        SpareImages::release(m_image);
    m_image = image;
    m_data = image ? image->data() : nullptr;
    m_width = image ? image->width() : 0;
    m_height = image ? image->height() : 0;
    m_depth = image ? image->depth() : 0;
    m_spectrum = image ? image->spectrum() : 0;
    m_readyFrom.store(0, std::memory_order_relaxed);
    m_readyTo.store(0, std::memory_order_relaxed);
    // A spare buffer is resident; a fresh one, and in one-shot work a target made black by the system (a
    // new frame), may have pages still to fault in.
    m_faulting.store(image && fresh && image->size() >= firstStretchFloats, std::memory_order_relaxed);
}

void DecodedImage::readyRow(uint64_t row)
{
    const std::lock_guard<std::mutex> lock(m_faultLock);
    const uint64_t from = m_readyFrom.load(std::memory_order_relaxed);
    const uint64_t to = m_readyTo.load(std::memory_order_relaxed);
    if (!m_faulting.load(std::memory_order_relaxed) || (row >= from && row < to))
        return;
    const uint64_t rows = uint64_t(m_height) * m_depth;
    const std::size_t rowFloats = static_cast<std::size_t>(m_width) * m_spectrum;
    // The stretch grows by as many rows as it holds, at least by those of the first stretch, towards the
    // row that arrived.
    const uint64_t step =
        std::max<uint64_t>(std::max<uint64_t>(1, firstStretchFloats / rowFloats), to - from);
    if (from == to) {
        // The first row to arrive: the stretch begins there, and runs up from it where a picture is written
        // from its last row (as BMP files store it).
        const bool upwards = row + 1 == rows && rows > 1;
        if (upwards)
            readyRows(row + 1 - std::min(step, row + 1), row + 1);
        else
            readyRows(row, std::min(rows, row + step));
    } else if (row >= to) {
        readyRows(from, std::min(rows, std::max(row + 1, to + step)));
    } else {
        readyRows(std::min(row, from - std::min(step, from)), to);
    }
}

void DecodedImage::rowsHeld(uint64_t first, uint64_t count)
{
    if (!m_faulting.load(std::memory_order_acquire) || count == 0)
        return;
    const std::lock_guard<std::mutex> lock(m_faultLock);
    const uint64_t rows = uint64_t(m_height) * m_depth;
    first = std::min(first, rows);
    readyRows(first, std::min(rows, first + count));
}

void DecodedImage::readyRows(uint64_t first, uint64_t last)
{
    if (last <= first)
        return;
    const uint64_t from = m_readyFrom.load(std::memory_order_relaxed);
    const uint64_t to = m_readyTo.load(std::memory_order_relaxed);
    auto fault = [&](uint64_t begin, uint64_t end) {
        if (end > begin)
            faultInPages(m_data + begin * m_width, static_cast<std::size_t>((end - begin) * m_width),
                         m_spectrum, planeSize() * m_depth);
    };
    // The stretch stays one: what lies between it and the new rows is faulted in with them.
    uint64_t newFrom = first;
    uint64_t newTo = last;
    if (from == to) {
        fault(first, last);
    } else {
        newFrom = std::min(first, from);
        newTo = std::max(last, to);
        fault(newFrom, from);
        fault(to, newTo);
    }
    // Released: a thread that sees the stretch grown writes its rows after the pages were faulted in.
    m_readyFrom.store(newFrom, std::memory_order_release);
    m_readyTo.store(newTo, std::memory_order_release);
    if (newFrom == 0 && newTo == uint64_t(m_height) * m_depth)
        m_faulting.store(false, std::memory_order_release);
}

bool DecodedImage::makeTurned(uint64_t width, uint64_t height, DecodedImage& turned, NCore::MessageLog* log)
{
    turned.m_source = m_source;
    turned.m_target = m_target;
    const bool takesTarget = m_target && m_spectrum == 3 && uint64_t(m_target->width()) == width &&
                             uint64_t(m_target->height()) == height && uint64_t(m_target->depth()) == m_depth;
    if (takesTarget && inTarget()) {
        try {
            install(new ToolkitImage(*m_image, false), false);
        } catch (const std::exception&) {
            NCore::reportError(log,
                               "there is not enough memory to turn the picture of " + subject() + " upright");
            return false;
        }
    }
    if (!turned.make(width, height, m_depth, m_spectrum, log))
        return false;
    // Every value of the new buffer is written at once.
    turned.rowsHeld(0, height * m_depth);
    return true;
}

void DecodedImage::takeTurned(DecodedImage& turned)
{
    m_touchedTarget = m_touchedTarget || turned.m_touchedTarget;
    install(turned.release(), false);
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

void DecodedImage::clearRows(uint32_t first, uint32_t end)
{
    end = std::min(end, m_height);
    if (!m_image || first >= end)
        return;
    // Neither faulted in nor written: a fresh buffer's pages there are still the system's zero pages, and
    // those of a spare buffer or a target go back to it.
    for (unsigned c = 0; c < m_spectrum; ++c)
        blackenPages(plane(c) + static_cast<std::size_t>(first) * m_width,
                     static_cast<std::size_t>(end - first) * m_width);
}

float DecodedImage::maximum() const
{
    return m_image && !m_image->is_empty() ? m_image->max() : 0.0f;
}

void DecodedImage::adopt(ToolkitImage* image)
{
    install(image, false);
}

ToolkitImage* DecodedImage::release()
{
    ToolkitImage* image = m_image;
    m_image = nullptr;
    install(nullptr, false);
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
