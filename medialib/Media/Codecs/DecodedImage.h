#pragma once

#include "Core/MessageLog.h"
#include "Media/ToolkitImageFwd.h"

#include <cstddef>
#include <cstdint>

namespace NMedia {

// A new toolkit image whose values are not cleared: a spare one of these sizes where a run keeps one
// (SpareImages), else a fresh one. Large buffers are backed by huge pages where the system offers them:
// touching a fresh buffer page by page costs more than decoding into it.
ToolkitImage* newToolkitImage(unsigned width, unsigned height, unsigned depth, unsigned spectrum);
// Touches every page of a large buffer on the program's pool, so that the system faults in fresh pages
// on every core at once; a value per page is set to 0, the others stay as they were.
void faultInPages(ToolkitImage& image);
// Asks for huge pages behind the whole ones the buffer spans; only advice.
void adviseHugePages(void* data, std::size_t bytes);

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

// The buffer a reader decodes into: a new toolkit image, owned until it is handed to an image whole. A reader
// that fails drops it, so the image it was reading for keeps what it held.
class DecodedImage
{
public:
    DecodedImage() = default;
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    // Refuses sizes of 0, pictures above the pixel limit and buffers the memory cannot hold, with a message;
    // the values are not cleared.
    [[nodiscard]] bool allocate(uint64_t width, uint64_t height, uint64_t depth, uint64_t spectrum,
                                NCore::MessageLog* log);
    // A colour picture (three channels) of the target's width, height and depth is decoded into the
    // target's first three channels instead of a buffer of its own; any other into its own. The target
    // must outlive the decode, and a reader that fails leaves what it wrote there.
    void decodeInto(ToolkitImage* target) { m_target = target; }
    // Whether the picture is decoded into the target: its buffer is then a view of the target's.
    bool inTarget() const;
    // Whether the reader was handed the target's channels to decode into, and so may have changed them.
    bool touchedTarget() const { return m_touchedTarget; }
    bool empty() const { return m_image == nullptr; }
    float* plane(unsigned channel, unsigned slice = 0)
    {
        return m_data + (static_cast<std::size_t>(channel) * m_depth + slice) * planeSize();
    }
    float* data() { return m_data; }
    // Row y of slice z from interleaved samples, stride samples a pixel, of which the first spectrum() are
    // taken; each value is multiplied by the factor.
    template <class Sample>
    void storeRow(uint32_t y, uint32_t z, const Sample* samples, unsigned stride, float factor)
    {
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
    // The largest value, for content whose range the file does not declare.
    float maximum() const;
    // Keeps the first channels only.
    void keepChannels(unsigned count);
    ToolkitImage* release();
    // Takes over a buffer that a decoder built itself (the GIF decoder's frames), which is not tallied.
    void adopt(ToolkitImage* image);

    // Whether a picture of that size may be allocated, with the reason when not.
    static bool withinLimit(uint64_t width, uint64_t height, uint64_t depth, NCore::MessageLog* log);

    // The pictures the readers have begun to decode into one in this process, and their pixels (every
    // format but GIF, whose frames the GIF decoder builds itself): what tells a decode from a picture kept.
    struct Tally
    {
        uint64_t pictures = 0;
        uint64_t pixels = 0;
    };
    static Tally tally();

private:
    ToolkitImage* m_target = nullptr;
    bool m_touchedTarget = false;
    ToolkitImage* m_image = nullptr;
    float* m_data = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_depth = 0;
    uint32_t m_spectrum = 0;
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
