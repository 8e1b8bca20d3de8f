#include "Media/CompactFrame.h"

#include "Core/BandSchedule.h"
#include "Core/WideVectors.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>

namespace NMedia {

namespace {

// What a reader makes of a 16-bit sample; the expansion must make it the same way to give the same float.
constexpr float wideFactor = 255.0f / 65535.0f;

// The float buffer is worked on in slices of 4 MiB that begin on the system's huge pages (2 MiB), so that
// a slice packed can give its pages back whole (releasePages gives back whole huge pages alone).
constexpr std::size_t sliceValues = std::size_t(1) << 20;
constexpr uintptr_t hugePage = uintptr_t(1) << 21;

struct Slices
{
    Slices(const float* values, std::size_t count) : count(count)
    {
        const auto address = reinterpret_cast<uintptr_t>(values);
        head = std::min(
            count, static_cast<std::size_t>(((hugePage - address % hugePage) % hugePage) / sizeof(float)));
        number = (head > 0 ? 1 : 0) + static_cast<int>((count - head + sliceValues - 1) / sliceValues);
    }
    std::size_t begin(int slice) const
    {
        if (head > 0 && slice == 0)
            return 0;
        return std::min(count, head + std::size_t(slice - (head > 0 ? 1 : 0)) * sliceValues);
    }
    std::size_t end(int slice) const { return slice + 1 >= number ? count : begin(slice + 1); }

    std::size_t count;
    std::size_t head = 0;
    int number = 0;
};

// Runs the body over each slice [begin, end) on the program's pool; false where a slice threw.
template <class Body> bool inSlices(const Slices& slices, Body body)
{
    const auto run = [&](int first, int last) {
        for (int slice = first; slice < last; ++slice)
            body(slices.begin(slice), slices.end(slice));
    };
    if (slices.number <= 1) {
        run(0, slices.number);
        return true;
    }
    const auto settings = NCore::BandSchedule::current();
    return NCore::BandSchedule::pool().runBands(slices.number, run, {}, 1, settings.threads).completed;
}

float clampedValue(float v)
{
    // Out of range (or NaN, which this makes 0) fails the comparison of the sample made from it with the
    // value. In this order std::max and std::min are what the compiler vectorises.
    return std::min(255.0f, std::max(0.0f, v));
}

unsigned char narrowSample(float v)
{
    return static_cast<unsigned char>(static_cast<int32_t>(clampedValue(v)));
}

uint16_t wideSample(float v)
{
    return static_cast<uint16_t>(static_cast<int32_t>(clampedValue(v) * 257.0f + 0.5f));
}

// Packs the run's values into samples as the readers make them, narrow (8 bits) or wide (16), and tells
// whether every value was exactly such a sample: out of range, NaN and values between two samples are not.
// Each piece is packed, then compared with its floats, in two loops the compiler vectorises (not in one).
constexpr std::size_t runPiece = 4096;

ZAVREK_WIDE_INLINE void packNarrowRun(const float* values, std::size_t count, unsigned char* to, bool& exact)
{
    unsigned all = 1;
    for (std::size_t at = 0; at < count; at += runPiece) {
        const std::size_t n = std::min(runPiece, count - at);
        const float* from = values + at;
        unsigned char* into = to + at;
        for (std::size_t i = 0; i < n; ++i)
            into[i] = narrowSample(from[i]);
        for (std::size_t i = 0; i < n; ++i)
            all &= static_cast<unsigned>(static_cast<float>(into[i]) == from[i]);
    }
    exact = all != 0;
}

ZAVREK_WIDE_INLINE void packWideRun(const float* values, std::size_t count, uint16_t* to, bool& exact)
{
    unsigned all = 1;
    for (std::size_t at = 0; at < count; at += runPiece) {
        const std::size_t n = std::min(runPiece, count - at);
        const float* from = values + at;
        uint16_t* into = to + at;
        for (std::size_t i = 0; i < n; ++i)
            into[i] = wideSample(from[i]);
        for (std::size_t i = 0; i < n; ++i)
            all &= static_cast<unsigned>(static_cast<float>(into[i]) * wideFactor == from[i]);
    }
    exact = all != 0;
}

ZAVREK_WIDE_FORMS(packNarrow, packNarrowRun,
                  (const float* values, std::size_t count, unsigned char* to, bool& exact),
                  (values, count, to, exact))
ZAVREK_WIDE_FORMS(packWide, packWideRun, (const float* values, std::size_t count, uint16_t* to, bool& exact),
                  (values, count, to, exact))

// The floats of n samples from the first one on, as the readers make them.
void floatsOf(const unsigned char* samples, bool wide, std::size_t first, std::size_t n, float* to)
{
    if (wide) {
        const auto* from = reinterpret_cast<const uint16_t*>(samples) + first;
        for (std::size_t i = 0; i < n; ++i)
            to[i] = static_cast<float>(from[i]) * wideFactor;
    } else {
        const unsigned char* from = samples + first;
        for (std::size_t i = 0; i < n; ++i)
            to[i] = static_cast<float>(from[i]);
    }
}

// What an MImage carries beside its pixels and sizes.
void copyFields(const MImage& from, MImage& to)
{
    to.setUnscaledWidth(from.getUnscaledWidth());
    to.setUnscaledHeight(from.getUnscaledHeight());
    to.setFilePath(from.getFilePath());
    to.setColorSpace(from.getColorSpace());
    if (from.isFramePart())
        to.setFramePlace(from.getFrameX(), from.getFrameY(), from.getFrameWidth(), from.getFrameHeight());
}

} // namespace

std::shared_ptr<const CompactFrame> CompactFrame::pack(const MImage& frame)
{
    return make(frame, false);
}

std::shared_ptr<const CompactFrame> CompactFrame::packGivingBack(MImage& frame)
{
    return make(frame, true);
}

std::shared_ptr<const CompactFrame> CompactFrame::make(const MImage& frame, bool giveBack)
{
    const auto* pixels = static_cast<const ToolkitImage*>(frame.getImage());
    if (!pixels || pixels->is_empty())
        return nullptr;
    try {
        float* values = const_cast<float*>(pixels->data());
        const Slices slices(values, pixels->size());
        // Everything that can fail is made before a float gives its pages back: the floats are given
        // back only once the samples are known to hold them.
        std::shared_ptr<CompactFrame> made(new CompactFrame());
        made->m_width = frame.getWidth();
        made->m_height = frame.getHeight();
        made->m_depth = frame.getDepth();
        made->m_spectrum = frame.getSpectrum();
        made->m_count = pixels->size();
        auto fields = MImage::CreateEmpty(
            static_cast<int>(frame.getWidth()), static_cast<int>(frame.getHeight()),
            static_cast<unsigned>(frame.getDepth()), static_cast<unsigned>(frame.getSpectrum()));
        copyFields(frame, *fields);
        made->m_fields = std::move(fields);
        // Narrow samples first, as most files give them; wide ones only where a value is none.
        for (const bool wide : {false, true}) {
            const auto packRun = [wide](const float* from, std::size_t n, unsigned char* to, bool& exact) {
                if (wide)
                    packWide(from, n, reinterpret_cast<uint16_t*>(to), exact);
                else
                    packNarrow(from, n, to, exact);
            };
            // Floats that give their pages back as they are packed are all looked at first, so that they
            // go only once they are known to come back; the others are read once, as they are packed.
            std::atomic<bool> exact{true};
            if (giveBack && !inSlices(slices, [&](std::size_t begin, std::size_t end) {
                    constexpr std::size_t chunk = 4096;
                    unsigned char scratch[chunk * 2];
                    for (std::size_t at = begin; at < end && exact.load(std::memory_order_relaxed);
                         at += chunk) {
                        bool all = true;
                        packRun(values + at, std::min(chunk, end - at), scratch, all);
                        if (!all)
                            exact.store(false, std::memory_order_relaxed);
                    }
                }))
                return nullptr;
            if (!exact.load())
                continue;
            made->m_wide = wide;
            made->m_samples.reset();
            made->m_samples.reset(new unsigned char[made->m_count * (wide ? 2 : 1)]);
            unsigned char* samples = made->m_samples.get();
            const std::size_t sampleBytes = wide ? 2 : 1;
            const bool ran = inSlices(slices, [&](std::size_t begin, std::size_t end) {
                if (!exact.load(std::memory_order_relaxed))
                    return;
                bool all = true;
                packRun(values + begin, end - begin, samples + begin * sampleBytes, all);
                if (!all)
                    exact.store(false, std::memory_order_relaxed);
                else if (giveBack)
                    releasePages(values + begin, end - begin);
            });
            // Once a page is given back the samples are the only copy: the frame is answered.
            if (giveBack)
                return made;
            if (!ran)
                return nullptr;
            if (exact.load())
                return made;
        }
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void CompactFrame::rowInto(unsigned c, uint64_t y, uint64_t x, std::size_t n, float* to) const
{
    floatsOf(m_samples.get(), m_wide, (std::size_t(c) * m_depth * m_height + y) * m_width + x, n, to);
}

MImage::Shared CompactFrame::expand() const
{
    try {
        std::unique_ptr<ToolkitImage> pixels(
            newToolkitImage(static_cast<unsigned>(m_width), static_cast<unsigned>(m_height),
                            static_cast<unsigned>(m_depth), static_cast<unsigned>(m_spectrum)));
        float* values = pixels->data();
        const unsigned char* samples = m_samples.get();
        const bool wide = m_wide;
        const bool ran = inSlices(Slices(values, m_count), [&](std::size_t begin, std::size_t end) {
            floatsOf(samples, wide, begin, end - begin, values + begin);
        });
        if (!ran)
            return nullptr;
        void* image = pixels.release();
        auto made = MImage::Create(image);
        copyFields(*m_fields, *made);
        return made;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace NMedia

namespace NMedia {

namespace {

// A stretch packed while the picture is decoded holds at least two of the system's huge pages of each
// channel's floats, so that its pages go back as it is packed.
constexpr std::size_t stretchBytes = std::size_t(4) << 20;

} // namespace

CompactFrame::WhileDecoded::~WhileDecoded()
{
    stop();
}

void CompactFrame::WhileDecoded::started(const ToolkitImage& image, uint64_t, uint64_t)
{
    if (image.is_empty() || image.depth() != 1 || unsigned(image.spectrum()) != m_spectrum)
        return;
    try {
        std::shared_ptr<CompactFrame> frame(new CompactFrame());
        frame->m_width = image.width();
        frame->m_height = image.height();
        frame->m_depth = 1;
        frame->m_spectrum = image.spectrum();
        frame->m_count = image.size();
        frame->m_samples.reset(new unsigned char[frame->m_count]);
        const std::size_t rowBytes = std::size_t(image.width()) * sizeof(float);
        m_stretchRows = std::max<std::size_t>(1, (stretchBytes + rowBytes - 1) / rowBytes);
        const std::size_t stretches = (std::size_t(image.height()) + m_stretchRows - 1) / m_stretchRows;
        m_stored.assign(stretches, 0);
        m_packed.assign(stretches, 0);
        // Written by the reader as it stores its rows, and by this watch's thread once they are stored.
        m_values = const_cast<float*>(image.data());
        m_frame = std::move(frame);
        m_thread = std::thread([this] { run(); });
    } catch (const std::exception&) {
        m_frame.reset();
        m_values = nullptr;
    }
}

void CompactFrame::WhileDecoded::rowStored(uint32_t y)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_frame || m_failed || y >= m_frame->m_height)
        return;
    const std::size_t stretch = y / m_stretchRows;
    const std::size_t rows =
        std::min<std::size_t>(m_stretchRows, m_frame->m_height - stretch * m_stretchRows);
    if (++m_stored[stretch] == rows) {
        m_ready.push_back(stretch);
        m_changed.notify_one();
    }
}

void CompactFrame::WhileDecoded::startedOver()
{
    // The reader stores every row again (a file read in bands that is cut short, read again from its top):
    // the thread stops without packing what is left, nothing is given back once the reader goes on, and the
    // rows are counted afresh. A value that was no sample may be one in the rows stored again.
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_failed = true;
        m_changed.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_frame)
        return;
    std::fill(m_stored.begin(), m_stored.end(), 0);
    std::fill(m_packed.begin(), m_packed.end(), 0);
    m_ready.clear();
    m_done = false;
    m_failed = false;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::exception&) {
        m_failed = true;
    }
}

void CompactFrame::WhileDecoded::readerDone()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_done = true;
    m_changed.notify_one();
}

void CompactFrame::WhileDecoded::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_done = true;
        m_changed.notify_one();
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CompactFrame::WhileDecoded::run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_failed || m_done || !m_ready.empty(); });
        if (m_failed)
            return;
        if (m_ready.empty()) {
            // The reader is done, and its floats are final: rows it never stored (a file cut short) are
            // the black it left them.
            for (std::size_t stretch = 0; stretch < m_packed.size(); ++stretch)
                if (!m_packed[stretch])
                    m_ready.push_back(stretch);
            if (m_ready.empty())
                return;
        }
        const std::size_t stretch = m_ready.front();
        m_ready.pop_front();
        lock.unlock();
        const bool packed = pack(stretch);
        lock.lock();
        if (!packed) {
            m_failed = true;
            lock.unlock();
            restore();
            return;
        }
        m_packed[stretch] = 1;
    }
}

bool CompactFrame::WhileDecoded::pack(std::size_t stretch)
{
    const std::size_t width = m_frame->m_width;
    const std::size_t height = m_frame->m_height;
    const std::size_t first = stretch * m_stretchRows;
    const std::size_t last = std::min(height, first + m_stretchRows);
    for (std::size_t c = 0; c < m_frame->m_spectrum; ++c) {
        const std::size_t begin = (c * height + first) * width;
        bool exact = true;
        packNarrow(m_values + begin, (last - first) * width, m_frame->m_samples.get() + begin, exact);
        if (!exact)
            return false;
    }
    // The pages wholly within this stretch and the packed ones beside it, which a stretch alone leaves
    // where they lie across its ends. The flags are this thread's alone.
    std::size_t from = stretch;
    while (from > 0 && m_packed[from - 1])
        --from;
    std::size_t to = stretch + 1;
    while (to < m_packed.size() && m_packed[to])
        ++to;
    const std::size_t top = std::max(from, stretch == 0 ? 0 : stretch - 1) * m_stretchRows;
    const std::size_t bottom = std::min(height, std::min(to, stretch + 2) * m_stretchRows);
    for (std::size_t c = 0; c < m_frame->m_spectrum; ++c)
        releasePages(m_values + (c * height + top) * width, (bottom - top) * width);
    return true;
}

void CompactFrame::WhileDecoded::restore()
{
    const std::size_t width = m_frame->m_width;
    const std::size_t height = m_frame->m_height;
    for (std::size_t stretch = 0; stretch < m_packed.size(); ++stretch) {
        if (!m_packed[stretch])
            continue;
        const std::size_t first = stretch * m_stretchRows;
        const std::size_t rows = std::min(height, first + m_stretchRows) - first;
        for (std::size_t c = 0; c < m_frame->m_spectrum; ++c) {
            const std::size_t begin = (c * height + first) * width;
            floatsOf(m_frame->m_samples.get(), false, begin, rows * width, m_values + begin);
        }
    }
}

std::shared_ptr<const CompactFrame> CompactFrame::WhileDecoded::finished(const MImage& decoded)
{
    stop();
    const auto* pixels = static_cast<const ToolkitImage*>(decoded.getImage());
    if (!m_frame || !pixels || pixels->data() != m_values)
        return nullptr;
    if (m_failed) {
        // Every float is the picture's again.
        m_frame.reset();
        return nullptr;
    }
    try {
        auto fields = MImage::CreateEmpty(
            static_cast<int>(decoded.getWidth()), static_cast<int>(decoded.getHeight()),
            static_cast<unsigned>(decoded.getDepth()), static_cast<unsigned>(decoded.getSpectrum()));
        copyFields(decoded, *fields);
        m_frame->m_fields = std::move(fields);
    } catch (const std::exception&) {
        restore();
        m_frame.reset();
        return nullptr;
    }
    return std::exchange(m_frame, nullptr);
}

} // namespace NMedia
