#pragma once

#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/ImageCodec.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace NMedia {

// When the strips below are converted on a helper thread: while the machine has processors to spare (the
// rule), for every picture large enough, or never (the last two for tests, which compare both ways).
enum class HelperThreads { WhileProcessorsAreFree, Always, Never };
void setHelperThreads(HelperThreads use);
HelperThreads helperThreadsUse();
// How many threads a piece of work that could use `wanted` of them may take, its caller's among them: under
// the rule, as many as the machine's load leaves processors free (1 once it has none to spare), wanted when
// tests say Always, 1 when they say Never.
unsigned helperThreadsFree(unsigned wanted);

// The rows of one slice of a planar buffer as interleaved file samples, handed to a writer strip by strip.
// For a large picture, on a machine with a processor to spare, a second thread converts strips ahead of the
// writer while it encodes, so the conversion costs the save little time of its own. The writer never waits
// for that thread: a strip that is not ready when the writer needs it is converted by the writer itself. A
// small picture, or one whose thread cannot be started, is converted in the caller's thread alone. The
// samples are the same either way.
class RowStrips
{
public:
    // Strips hold a multiple of stripMultiple rows (all but the last), so that a writer can hand whole
    // strips of its own on.
    RowStrips(const PlanarView& image, const SampleLayout& layout, uint32_t slice,
              uint32_t stripMultiple = 1);
    // The strips of a picture on its way to a file: its packed samples handed on as they are where it has
    // them, else its pixels converted as above.
    RowStrips(const PictureToWrite& picture, uint32_t slice, uint32_t stripMultiple = 1);
    // Stops the helper thread, wherever it is.
    ~RowStrips();
    RowStrips(const RowStrips&) = delete;
    RowStrips& operator=(const RowStrips&) = delete;

    // The next strip's first row, the others following rowBytes() apart, and its row count in rows; null
    // after the last. The previous strip's samples are no longer valid.
    const unsigned char* next(uint32_t& rows);
    std::size_t rowBytes() const { return m_rowBytes; }
    uint32_t stripRows() const { return m_stripRows; }
    // Whether a helper thread converts strips.
    bool threaded() const { return m_thread.joinable(); }

private:
    // Plans the strips of the pixels and starts the helper where it pays.
    void start(uint32_t stripMultiple);
    void convert(std::size_t strip, unsigned char* to) const;
    void produce();
    unsigned char* slot(std::size_t strip) const;

    PlanarView m_image;
    SampleLayout m_layout;
    // The slice's packed samples, which need no conversion; null for pixels.
    const unsigned char* m_packed = nullptr;
    uint32_t m_slice = 0;
    std::size_t m_rowBytes = 0;
    uint32_t m_stripRows = 1;
    std::size_t m_strips = 0;
    std::size_t m_ring = 1;
    // The ring the helper converts into, and the writer's buffer for the strips it converts itself.
    std::unique_ptr<unsigned char[]> m_buffers;
    std::unique_ptr<unsigned char[]> m_own;
    // Strips given to the writer; the writer's own.
    std::size_t m_handed = 0;

    // The first strip that nobody converts yet: whoever moves it on converts that strip.
    std::atomic<std::size_t> m_unclaimed{0};
    // Per ring slot, one more than the strip it holds converted.
    std::unique_ptr<std::atomic<std::size_t>[]> m_holds;

    // The strips the writer is done with. The helper sleeps while the ring is full, until the writer is done
    // with m_resumeAt strips; the mutex only orders its sleep against the writer's wake-up call.
    std::atomic<std::size_t> m_consumed{0};
    std::atomic<std::size_t> m_resumeAt{0};
    std::atomic<bool> m_producerWaits{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::thread m_thread;
};

// The rows a reader decodes, as interleaved file samples, on their way into the planar buffer strip by strip.
// For a large picture, on a machine with a processor to spare, a second thread stores the strips the reader
// has filled while it decodes the next ones, so that the conversion and the first touch of the fresh buffer
// cost the load little time of its own. The reader never waits for that thread: when every strip of the ring
// is still being stored, it decodes into a buffer of its own and stores that strip itself. A small picture,
// or one whose thread cannot be started, is stored in the reader's thread alone. The buffer's values are the
// same either way.
class DecodedStrips
{
public:
    // Stores one decoded row: row y of the picture from its interleaved samples, which it may change.
    using Store = std::function<void(uint32_t y, unsigned char* samples)>;

    // Strips hold a multiple of stripMultiple rows (all but the last), so that a reader can decode whole
    // blocks of its own into them.
    DecodedStrips(uint32_t height, std::size_t rowBytes, Store store, uint32_t stripMultiple = 1);
    // Stops the helper thread, wherever it is; strips it has not stored yet are dropped.
    ~DecodedStrips();
    DecodedStrips(const DecodedStrips&) = delete;
    DecodedStrips& operator=(const DecodedStrips&) = delete;

    // Where the next strip is decoded to: its first row, the others following rowBytes() apart, its first
    // row in the picture and its row count; null after the last. The previous strip counts as filled.
    unsigned char* next(uint32_t& first, uint32_t& rows);
    // Stores the last strip given and waits until every strip is in the buffer.
    void finish();
    // The same for a reader that stopped early, having filled the rows before `filled` alone: of the last
    // strip given only those rows are stored.
    void finish(uint32_t filled);
    std::size_t rowBytes() const { return m_rowBytes; }
    uint32_t stripRows() const { return m_stripRows; }
    // Whether a helper thread stores strips.
    bool threaded() const { return m_thread.joinable(); }

private:
    void storeStrip(std::size_t strip, unsigned char* from) const;
    void consume();
    void handOver();
    // Stores the strip of a ring slot unless it is empty or another thread stores it.
    bool claimAndStore(std::size_t index);
    unsigned char* slot(std::size_t index) const;

    uint32_t m_height = 0;
    std::size_t m_rowBytes = 0;
    Store m_store;
    uint32_t m_stripRows = 1;
    std::size_t m_strips = 0;
    std::size_t m_ring = 1;
    std::unique_ptr<unsigned char[]> m_buffers;
    std::unique_ptr<unsigned char[]> m_own;
    // Strips given to the reader, and where the last one went: a ring slot, or -1 for the reader's own
    // buffer.
    std::size_t m_handed = 0;
    long m_current = -1;
    // Whether that strip is still the reader's, not yet stored or handed over.
    bool m_pending = false;
    // The ring slot the reader fills next; the helper stores the slots in the same order.
    std::size_t m_nextSlot = 0;

    // Per ring slot, one more than the strip it holds to be stored, with a mark while a thread stores it; 0
    // while the slot is free.
    std::unique_ptr<std::atomic<std::size_t>[]> m_holds;
    // Strips handed over through the ring. The helper sleeps while it has stored all of them, until there are
    // m_wakeAt; the mutex only orders its sleep against the reader's wake-up call.
    std::atomic<std::size_t> m_handedOver{0};
    std::atomic<std::size_t> m_wakeAt{0};
    std::atomic<bool> m_consumerWaits{false};
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_filled;
    std::thread m_thread;
};

} // namespace NMedia
