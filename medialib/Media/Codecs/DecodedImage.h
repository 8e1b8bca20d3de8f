#pragma once

#include "Core/MessageLog.h"
#include "Media/Toolkit/ToolkitImageFwd.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace NMedia {

// A new toolkit image whose values are not cleared: a spare one of these sizes where a run keeps one
// (SpareImages), else a fresh one, which `fresh` tells. Large buffers are backed by huge pages where the
// system offers them: touching a fresh buffer page by page costs more than decoding into it.
ToolkitImage* newToolkitImage(unsigned width, unsigned height, unsigned depth, unsigned spectrum,
                              bool* fresh = nullptr);
// Has the system make the pages of `segments` runs of count values resident, the runs `step` values apart
// from first on, on the program's pool, so that fresh pages are faulted in on every core at once; the values
// stay as they are. Only advice.
void faultInPages(float* first, std::size_t count, std::size_t segments, std::size_t step);
// Asks for huge pages behind the whole ones the buffer spans; only advice.
void adviseHugePages(void* data, std::size_t bytes);
// Gives the system back the huge pages (2 MiB) that lie wholly within count values from first on, which read
// 0 when touched again; for values of a buffer that nothing reads before it is deleted or written afresh.
constexpr std::size_t ReleasedBytes = std::size_t(1) << 21;
void releasePages(float* first, std::size_t count);
// Sets count values from first on to +0, the pages wholly within them given back to the system (released),
// the values at their ends cleared.
void blackenPages(float* first, std::size_t count);
// Sets count values from first on to +0 in pieces on the program's pool, for a buffer whose pages stay
// resident (one kept for the next picture).
void clearOnEveryCore(float* first, std::size_t count);

// Spreads count pixels of interleaved samples, stride a pixel, into the first `channels` of planes that lie
// planeStep values apart from first on; each value is multiplied by the factor (skipped when it is 1).
template <class Sample>
void spreadSamples(const Sample* samples, unsigned stride, unsigned channels, std::size_t count, float factor,
                   float* first, std::size_t planeStep);
extern template void spreadSamples(const uint8_t*, unsigned, unsigned, std::size_t, float, float*,
                                   std::size_t);
extern template void spreadSamples(const uint16_t*, unsigned, unsigned, std::size_t, float, float*,
                                   std::size_t);
extern template void spreadSamples(const float*, unsigned, unsigned, std::size_t, float, float*, std::size_t);

// What a reader tells, while it decodes, of the rows it has stored: for work that reads the picture's top
// rows while the rest is still on its way. The reader's thread calls started and readerDone; rowStored may
// come from any of the reader's threads, once a row, in any order.
class RowWatch
{
public:
    virtual ~RowWatch() = default;
    // The buffer is allocated and no row stored yet; the rows will arrive as rows of the upright picture.
    // `wholeWidth` and `wholeHeight` are the upright picture's own size, which a reduced read leaves.
    virtual void started(const ToolkitImage& image, uint64_t wholeWidth, uint64_t wholeHeight) = 0;
    // Row y holds its values in every channel.
    // Rows may arrive in any order (a reader decoding bands side by side stores each band's from its top).
    virtual void rowStored(uint32_t y) = 0;
    // The reader gave up on the rows it stored and stores every row again from the start: nothing made of
    // the rows seen so far may be used, and the watch may leave the rest alone.
    virtual void startedOver() {}
    // The reader stored its last row or gave up: nothing may read the buffer after this returns but the
    // caller of the read, who owns it then.
    virtual void readerDone() = 0;
};

// The buffer a reader decodes into: a new toolkit image, owned until it is handed to an image whole. A reader
// that fails drops it, so the image it was reading for keeps what it held.
class DecodedImage
{
public:
    DecodedImage() = default;
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    // The file the picture is read from, which every refusal names; the reader's caller sets it.
    void readFrom(const std::string& path) { m_source = path; }
    // The file as the messages name it.
    std::string subject() const;

    // Refuses sizes of 0, pictures above the pixel limit and buffers the memory cannot hold, with a message;
    // the values are not cleared.
    [[nodiscard]] bool allocate(uint64_t width, uint64_t height, uint64_t depth, uint64_t spectrum,
                                NCore::MessageLog* log);
    // Has the pages of row y of slice z resident in every plane before a reader writes that row. A fresh
    // buffer is faulted in on every core as its rows arrive, in a stretch of rows (over the slices one
    // after the other) that grows from the first row to arrive, each step as large as what it holds
    // already: a file cut short never makes much more of its declared picture resident than it holds.
    // storeRow calls it; a reader that writes the planes itself calls it first. Any thread may call it.
    void rowArrives(uint32_t y, uint32_t z = 0)
    {
        // Acquired: a row seen within the stretch is written after the pages faulted in for it.
        if (!m_faulting.load(std::memory_order_acquire))
            return;
        const uint64_t row = uint64_t(z) * m_height + y;
        if (row < m_readyFrom.load(std::memory_order_acquire) ||
            row >= m_readyTo.load(std::memory_order_acquire))
            readyRow(row);
    }
    // Rows that the file is known to hold (an uncompressed file long enough for them), counted over the
    // slices one after the other: a fresh buffer's pages behind them are faulted in at once, on every core,
    // before the reader writes them.
    void rowsHeld(uint64_t first, uint64_t count);
    // Makes way for the picture turned upright (Orientation::turn): `turned` gets a buffer of these sides for
    // the same file, the target's where the turned picture fits it, with every page resident; the tally
    // counts no second picture. Where this picture lies in the target's channels that the turned one is to
    // take, it moves into a buffer of its own first. False, with the reason, when there is no memory for it.
    [[nodiscard]] bool makeTurned(uint64_t width, uint64_t height, DecodedImage& turned,
                                  NCore::MessageLog* log);
    // Takes the turned picture's buffer in place of its own.
    void takeTurned(DecodedImage& turned);
    // A colour picture (three channels) of the target's width, height and depth is decoded into the
    // target's first three channels instead of a buffer of its own; any other into its own. The target
    // must outlive the decode, and a reader that fails leaves what it wrote there.
    void decodeInto(ToolkitImage* target) { m_target = target; }
    // Whether the picture is decoded into the target: its buffer is then a view of the target's.
    bool inTarget() const;
    // Who is told of the rows as they are stored (a reader that stores them in order from the top tells
    // it); null for nobody. The watch must outlive the read.
    void watchRows(RowWatch* watch) { m_watch = watch; }
    RowWatch* rowWatch() const { return m_watch; }
    // Whether the reader was handed the target's channels to decode into, and so may have changed them.
    bool touchedTarget() const { return m_touchedTarget; }
    bool empty() const { return m_image == nullptr; }
    float* plane(unsigned channel, unsigned slice = 0)
    {
        return m_data + (static_cast<std::size_t>(channel) * m_depth + slice) * planeSize();
    }
    float* data() { return m_data; }
    // The buffer decoded into, still this object's; null before allocate.
    const ToolkitImage* buffer() const { return m_image; }
    // Row y of slice z from interleaved samples, stride samples a pixel, of which the first spectrum() are
    // taken; each value is multiplied by the factor.
    template <class Sample>
    void storeRow(uint32_t y, uint32_t z, const Sample* samples, unsigned stride, float factor)
    {
        rowArrives(y, z);
        spreadSamples(samples, stride, m_spectrum, m_width, factor,
                      plane(0, z) + static_cast<std::size_t>(y) * m_width, planeSize() * m_depth);
    }
    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    uint32_t depth() const { return m_depth; }
    uint32_t spectrum() const { return m_spectrum; }
    std::size_t planeSize() const { return static_cast<std::size_t>(m_width) * m_height; }
    // Multiplies every value.
    void scale(float factor);
    // Rows first to end (not included) of the first slice, in every channel, to 0: what a file cut short does
    // not hold, or what a file gives no pixel of its own. Their whole pages are left to the system
    // (blackenPages), so that such rows cost no memory until they are written.
    void clearRows(uint32_t first, uint32_t end);
    // The largest value, for content whose range the file does not declare.
    float maximum() const;
    ToolkitImage* release();
    // Takes over a buffer that a decoder built itself (the GIF decoder's frames), which is not tallied.
    void adopt(ToolkitImage* image);

    // The largest number of pixels (width times height times slices) a reader allocates: 2^28 unless a
    // test or the program sets another. Larger pictures are refused before any allocation.
    static uint64_t pixelLimit();
    static void setPixelLimit(uint64_t pixels);
    // Whether a picture of that size may be allocated, with the reason, naming the file, when not.
    static bool withinLimit(const std::string& path, uint64_t width, uint64_t height, uint64_t depth,
                            NCore::MessageLog* log);

    // The pictures the readers have begun to decode into one in this process, and their pixels (every
    // format but GIF, whose frames the GIF decoder builds itself): what tells a decode from a picture kept.
    struct Tally
    {
        uint64_t pictures = 0;
        uint64_t pixels = 0;
    };
    static Tally tally();

private:
    // A buffer of these sizes, the target's where it fits; no tally.
    bool make(uint64_t width, uint64_t height, uint64_t depth, uint64_t spectrum, NCore::MessageLog* log);
    void install(ToolkitImage* image, bool fresh);
    void readyRow(uint64_t row);
    // Grows the stretch of rows faulted in to hold [first, last), under the lock.
    void readyRows(uint64_t first, uint64_t last);

    std::string m_source;
    ToolkitImage* m_target = nullptr;
    RowWatch* m_watch = nullptr;
    bool m_touchedTarget = false;
    ToolkitImage* m_image = nullptr;
    float* m_data = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_depth = 0;
    uint32_t m_spectrum = 0;
    // Whether a fresh buffer's pages are still being faulted in, and the rows (over the slices one after
    // the other) that are; growing the stretch takes the lock.
    std::atomic<bool> m_faulting{false};
    std::atomic<uint64_t> m_readyFrom{0};
    std::atomic<uint64_t> m_readyTo{0};
    std::mutex m_faultLock;
};

// Read access to a planar buffer for the writers.
struct PlanarView
{
    const float* data = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t spectrum = 0;

    const float* plane(unsigned channel, unsigned slice) const
    {
        return data + (static_cast<std::size_t>(channel) * depth + slice) * width * height;
    }
};

// How the channels of a buffer become the interleaved samples of a file row: which buffer channel each file
// channel takes, whether the colours are composited on black by an alpha channel, and the sample width.
// Values are clamped to 0..255, scaled by 257 for 16 bits and rounded to the nearest integer.
struct SampleLayout
{
    unsigned channels = 3;
    int source[4] = {0, 1, 2, 3};
    // The buffer channel whose alpha multiplies the colour channels; -1 for none.
    int compositeAlpha = -1;
    // The file channel that carries alpha, which compositing leaves alone; -1 for none.
    int fileAlpha = -1;
    unsigned bits = 8;

    std::size_t rowBytes(uint32_t width) const
    {
        return static_cast<std::size_t>(width) * channels * (bits / 8);
    }
    // Row y of slice z as interleaved 8- or 16-bit samples (native byte order) into out.
    void pack(const PlanarView& image, uint32_t y, uint32_t z, void* out) const;
};

} // namespace NMedia
