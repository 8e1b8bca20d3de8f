#pragma once

#include "Media/Codecs/DecodedImage.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace NMedia {

// The rows of one slice of a planar buffer as interleaved file samples, handed to a writer strip by strip.
// For a large picture a second thread converts strips ahead of the writer while it encodes, so the conversion
// costs the save little time of its own. The writer never waits for that thread: a strip that is not ready
// when the writer needs it is converted by the writer itself. A small picture, or one whose thread
// cannot be started, is converted in the caller's thread alone. The samples are the same either way.
class RowStrips
{
public:
    // Strips hold a multiple of stripMultiple rows (all but the last), so that a writer can hand whole
    // strips of its own on.
    RowStrips(const PlanarView& image, const SampleLayout& layout, uint32_t slice,
              uint32_t stripMultiple = 1);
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
    void convert(std::size_t strip, unsigned char* to) const;
    void produce();
    unsigned char* slot(std::size_t strip) const;

    PlanarView m_image;
    SampleLayout m_layout;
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

} // namespace NMedia
