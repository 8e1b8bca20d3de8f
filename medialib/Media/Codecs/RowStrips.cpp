#include "Media/Codecs/RowStrips.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <utility>

namespace NMedia {

namespace {

// Strips of about this many bytes, eight of them in the ring, stay in the cache the two threads share and are
// few enough (about 150 for 24 megapixels) that handing them over costs nothing to speak of; smaller ones
// made the helper sleep and wake too often.
constexpr std::size_t stripBytes = std::size_t(512) << 10;
constexpr std::size_t ringStrips = 8;
// Below this many bytes of samples a second thread costs more than it saves.
constexpr std::size_t threadedBytes = ringStrips * stripBytes;
// Marks a ring slot whose strip a thread is storing.
constexpr std::size_t claimedStrip = std::size_t(1) << (sizeof(std::size_t) * 8 - 1);

std::atomic<HelperThreads> helperThreads{HelperThreads::WhileProcessorsAreFree};

// A helper thread pays only where a processor is left for it. On a machine whose run queue is already longer
// than its processors it takes turns with the very thread it should relieve, and the work takes longer than
// in one thread.
bool helperPays()
{
    const HelperThreads use = helperThreads.load(std::memory_order_relaxed);
    if (use != HelperThreads::WhileProcessorsAreFree)
        return use == HelperThreads::Always;
    double load = 0.0;
    if (::getloadavg(&load, 1) != 1)
        return true;
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return load < processors * 1.25;
}

// Raises a helper's flag and wakes it; the lock keeps the call from falling between its test and its sleep.
void signalHelper(std::atomic<bool>& flag, std::mutex& mutex, std::condition_variable& wake)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        flag.store(true);
    }
    wake.notify_one();
}

// Wakes a helper that sleeps until a count it reads has grown. Taking the lock once orders the call after
// the helper's test; it is taken only to wake the helper, so a helper that is running never holds anyone up.
void wakeHelper(std::mutex& mutex, std::condition_variable& wake)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
    }
    wake.notify_one();
}

// How a picture of the height and row size is cut into strips: rows per strip (a multiple of stripMultiple,
// at most the height), the number of strips, and whether a helper thread pays for it.
struct StripPlan
{
    uint32_t rows = 1;
    std::size_t strips = 0;
    bool threaded = false;
};

StripPlan planStrips(uint32_t height, std::size_t rowBytes, uint32_t stripMultiple)
{
    StripPlan plan;
    const std::size_t multiple = std::max<uint32_t>(stripMultiple, 1);
    std::size_t rows = std::max<std::size_t>(stripBytes / rowBytes, 1);
    rows = std::max(rows / multiple, std::size_t(1)) * multiple;
    plan.rows = static_cast<uint32_t>(std::min<std::size_t>(rows, height));
    plan.strips = (height + plan.rows - 1) / plan.rows;
    plan.threaded = rowBytes * height >= threadedBytes && plan.strips >= ringStrips && helperPays();
    return plan;
}

} // namespace

void setHelperThreads(HelperThreads use)
{
    helperThreads.store(use, std::memory_order_relaxed);
}

HelperThreads helperThreadsUse()
{
    return helperThreads.load(std::memory_order_relaxed);
}

unsigned helperThreadsFree(unsigned wanted)
{
    const HelperThreads use = helperThreads.load(std::memory_order_relaxed);
    if (use != HelperThreads::WhileProcessorsAreFree || wanted <= 1)
        return use == HelperThreads::Always ? wanted : std::min(wanted, 1u);
    double load = 0.0;
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    if (::getloadavg(&load, 1) != 1)
        load = 0.0;
    // The caller's own thread is one of the threads the load counts. A load the helpers do not pay at (see
    // helperPays) leaves none free.
    const double free = std::floor(double(processors) - load + 0.5);
    return free < 2.0 ? 1u : std::min(wanted, static_cast<unsigned>(free));
}

RowStrips::RowStrips(const PlanarView& image, const SampleLayout& layout, uint32_t slice,
                     uint32_t stripMultiple)
    : m_image(image), m_layout(layout), m_slice(slice), m_rowBytes(layout.rowBytes(image.width))
{
    start(stripMultiple);
}

RowStrips::RowStrips(const PictureToWrite& picture, uint32_t slice, uint32_t stripMultiple)
    : m_image(picture.pixels), m_layout(picture.layout), m_slice(slice),
      m_rowBytes(picture.layout.rowBytes(picture.pixels.width))
{
    if (!picture.packed) {
        start(stripMultiple);
        return;
    }
    // The packed slice itself, in strips of the plan's rows: no buffer and no helper.
    m_packed = picture.packed + static_cast<std::size_t>(slice) * m_image.height * m_rowBytes;
    if (m_image.height == 0 || m_rowBytes == 0)
        return;
    const StripPlan plan = planStrips(m_image.height, m_rowBytes, stripMultiple);
    m_stripRows = plan.rows;
    m_strips = plan.strips;
}

void RowStrips::start(uint32_t stripMultiple)
{
    if (m_image.height == 0 || m_rowBytes == 0)
        return;
    const StripPlan plan = planStrips(m_image.height, m_rowBytes, stripMultiple);
    m_stripRows = plan.rows;
    m_strips = plan.strips;
    const bool large = plan.threaded;
    m_ring = large ? ringStrips : 1;
    // The buffers are written whole before they are read, so they are not cleared.
    m_buffers.reset(new unsigned char[m_ring * m_stripRows * m_rowBytes]);
    m_own.reset(large ? new unsigned char[m_stripRows * m_rowBytes] : nullptr);
    m_holds.reset(new std::atomic<std::size_t>[m_ring]);
    for (std::size_t i = 0; i < m_ring; ++i)
        m_holds[i].store(0, std::memory_order_relaxed);
    if (!large)
        return;
    try {
        m_thread = std::thread(&RowStrips::produce, this);
    } catch (const std::exception&) {
        // The writer converts every strip itself.
    }
}

RowStrips::~RowStrips()
{
    if (!m_thread.joinable())
        return;
    signalHelper(m_stop, m_mutex, m_free);
    m_thread.join();
}

unsigned char* RowStrips::slot(std::size_t strip) const
{
    return m_buffers.get() + (strip % m_ring) * m_stripRows * m_rowBytes;
}

void RowStrips::convert(std::size_t strip, unsigned char* to) const
{
    const uint32_t first = static_cast<uint32_t>(strip * m_stripRows);
    const uint32_t last = std::min<uint32_t>(first + m_stripRows, m_image.height);
    for (uint32_t y = first; y < last; ++y, to += m_rowBytes)
        m_layout.pack(m_image, y, m_slice, to);
}

void RowStrips::produce()
{
    for (;;) {
        std::size_t strip = m_unclaimed.load(std::memory_order_relaxed);
        if (strip >= m_strips || m_stop.load())
            return;
        if (strip >= m_consumed.load() + m_ring) {
            // The ring is full: sleep until the writer has emptied half of it, not for every strip.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_resumeAt.store(strip - m_ring / 2);
            m_producerWaits.store(true);
            m_free.wait(lock, [&] { return m_stop.load() || m_consumed.load() >= m_resumeAt.load(); });
            m_producerWaits.store(false);
            continue;
        }
        // The strip's slot is free, and stays so until the writer has used it; the writer may have taken the
        // strip itself meanwhile.
        if (!m_unclaimed.compare_exchange_strong(strip, strip + 1, std::memory_order_relaxed))
            continue;
        convert(strip, slot(strip));
        m_holds[strip % m_ring].store(strip + 1, std::memory_order_release);
    }
}

const unsigned char* RowStrips::next(uint32_t& rows)
{
    rows = 0;
    if (m_handed >= m_strips)
        return nullptr;
    const std::size_t strip = m_handed++;
    rows = static_cast<uint32_t>(std::min<std::size_t>(m_stripRows, m_image.height - strip * m_stripRows));
    if (m_packed)
        return m_packed + strip * m_stripRows * m_rowBytes;
    if (!m_thread.joinable()) {
        convert(strip, m_buffers.get());
        return m_buffers.get();
    }
    // Every strip before this one has been written, so their slots are free.
    m_consumed.store(strip);
    if (m_producerWaits.load() && strip >= m_resumeAt.load())
        wakeHelper(m_mutex, m_free);
    if (m_holds[strip % m_ring].load(std::memory_order_acquire) == strip + 1)
        return slot(strip);
    // Not converted yet, or the helper is at it but not running: the writer does it in a buffer of its own
    // (only the helper writes to the ring), and the helper goes on after it.
    std::size_t unclaimed = m_unclaimed.load(std::memory_order_relaxed);
    while (unclaimed <= strip &&
           !m_unclaimed.compare_exchange_weak(unclaimed, strip + 1, std::memory_order_relaxed))
        ;
    convert(strip, m_own.get());
    return m_own.get();
}

DecodedStrips::DecodedStrips(uint32_t height, std::size_t rowBytes, Store store, uint32_t stripMultiple)
    : m_height(height), m_rowBytes(rowBytes), m_store(std::move(store))
{
    if (height == 0 || rowBytes == 0)
        return;
    const StripPlan plan = planStrips(height, rowBytes, stripMultiple);
    m_stripRows = plan.rows;
    m_strips = plan.strips;
    const bool large = plan.threaded;
    m_ring = large ? ringStrips : 0;
    // Every buffer is written whole by the reader before it is stored, so none is cleared.
    m_own.reset(new unsigned char[m_stripRows * m_rowBytes]);
    if (!large)
        return;
    m_buffers.reset(new unsigned char[m_ring * m_stripRows * m_rowBytes]);
    m_holds.reset(new std::atomic<std::size_t>[m_ring]);
    for (std::size_t i = 0; i < m_ring; ++i)
        m_holds[i].store(0, std::memory_order_relaxed);
    try {
        m_thread = std::thread(&DecodedStrips::consume, this);
    } catch (const std::exception&) {
        // The reader stores every strip itself.
        m_ring = 0;
    }
}

DecodedStrips::~DecodedStrips()
{
    if (!m_thread.joinable())
        return;
    signalHelper(m_stop, m_mutex, m_filled);
    m_thread.join();
}

unsigned char* DecodedStrips::slot(std::size_t index) const
{
    return m_buffers.get() + index * m_stripRows * m_rowBytes;
}

void DecodedStrips::storeStrip(std::size_t strip, unsigned char* from) const
{
    const uint32_t first = static_cast<uint32_t>(strip * m_stripRows);
    const uint32_t last = std::min<uint32_t>(first + m_stripRows, m_height);
    for (uint32_t y = first; y < last; ++y, from += m_rowBytes)
        m_store(y, from);
}

bool DecodedStrips::claimAndStore(std::size_t index)
{
    std::size_t held = m_holds[index].load(std::memory_order_acquire);
    if (held == 0 || (held & claimedStrip) != 0 ||
        !m_holds[index].compare_exchange_strong(held, held | claimedStrip, std::memory_order_acquire))
        return false;
    storeStrip(held - 1, slot(index));
    m_holds[index].store(0, std::memory_order_release);
    return true;
}

void DecodedStrips::consume()
{
    std::size_t stored = 0;
    for (std::size_t index = 0;;) {
        // Once the reader is done it stores what is left itself, beside this thread's last strip.
        if (m_stop.load() || m_closing.load())
            return;
        if (claimAndStore(index)) {
            index = (index + 1) % m_ring;
            ++stored;
            continue;
        }
        // Every strip handed over is stored: sleep until the reader has filled half the ring again, so that
        // it wakes this thread once for several strips.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wakeAt.store(stored + std::max<std::size_t>(m_ring / 2, 1));
        m_consumerWaits.store(true);
        m_filled.wait(lock, [&] {
            return m_stop.load() || m_closing.load() || m_handedOver.load() >= m_wakeAt.load();
        });
        m_consumerWaits.store(false);
    }
}

void DecodedStrips::handOver()
{
    if (!m_pending)
        return;
    m_pending = false;
    const std::size_t strip = m_handed - 1;
    if (m_current < 0) {
        storeStrip(strip, m_own.get());
        return;
    }
    m_holds[static_cast<std::size_t>(m_current)].store(strip + 1, std::memory_order_release);
    const std::size_t handed = m_handedOver.load(std::memory_order_relaxed) + 1;
    m_handedOver.store(handed);
    if (m_consumerWaits.load() && handed >= m_wakeAt.load())
        wakeHelper(m_mutex, m_filled);
}

unsigned char* DecodedStrips::next(uint32_t& first, uint32_t& rows)
{
    first = 0;
    rows = 0;
    handOver();
    if (m_handed >= m_strips)
        return nullptr;
    const std::size_t strip = m_handed++;
    m_pending = true;
    first = static_cast<uint32_t>(strip * m_stripRows);
    rows = std::min<uint32_t>(m_stripRows, m_height - first);
    // The slot is free once the helper has stored what it held; until then the reader decodes into its own
    // buffer, and the helper still finds the ring's strips in order.
    if (m_ring > 0 && m_holds[m_nextSlot].load(std::memory_order_acquire) == 0) {
        m_current = static_cast<long>(m_nextSlot);
        m_nextSlot = (m_nextSlot + 1) % m_ring;
        return slot(static_cast<std::size_t>(m_current));
    }
    m_current = -1;
    return m_own.get();
}

void DecodedStrips::finish(uint32_t filled)
{
    if (m_pending) {
        // The strip was never handed over, so no other thread touches it.
        m_pending = false;
        const uint32_t first = static_cast<uint32_t>((m_handed - 1) * m_stripRows);
        unsigned char* from = m_current < 0 ? m_own.get() : slot(static_cast<std::size_t>(m_current));
        for (uint32_t y = first; y < std::min(filled, m_height); ++y, from += m_rowBytes)
            m_store(y, from);
    }
    finish();
}

void DecodedStrips::finish()
{
    handOver();
    m_handed = m_strips;
    if (!m_thread.joinable())
        return;
    signalHelper(m_closing, m_mutex, m_filled);
    // The helper ends after the strip it is at; the reader does not wait for the rest of the ring.
    for (std::size_t index = 0; index < m_ring; ++index)
        claimAndStore(index);
    m_thread.join();
}

} // namespace NMedia
