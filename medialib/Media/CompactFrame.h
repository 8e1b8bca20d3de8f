#pragma once

#include "Media/MImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace NMedia {

// A decoded frame held in the samples its file gave, 8 or 16 bits, where the floats of its MImage are
// exactly those samples brought to the 8-bit scale as the readers bring them (an 8-bit sample as itself,
// a 16-bit one times 255/65535): a quarter or half of the floats' memory, and the very same floats again
// when expanded. A frame whose values are anything else (a float file, a picture changed after its decode)
// cannot be held so.
//
// Made once and then only read: any thread may expand it at once.
class CompactFrame
{
public:
    // The frame held so, or null where one of its values is no such sample (or memory ran out).
    static std::shared_ptr<const CompactFrame> pack(const MImage& frame);
    // The same for a frame nobody else reads, whose floats give their pages back to the system as they are
    // packed, so that it is never in memory twice: once this answers a frame, its floats are gone (read as
    // 0); null leaves them as they were.
    static std::shared_ptr<const CompactFrame> packGivingBack(MImage& frame);

    // The frame as a new MImage of floats, with the sizes, place, path and colour space it had; null where
    // memory ran out.
    MImage::Shared expand() const;

    // The floats of n samples of channel c, row y of slice 0, from column x on: the values the expansion
    // gives there. The caller keeps within the frame.
    void rowInto(unsigned c, uint64_t y, uint64_t x, std::size_t n, float* to) const;

    uint64_t getWidth() const { return m_width; }
    uint64_t getHeight() const { return m_height; }
    uint64_t getDepth() const { return m_depth; }
    uint64_t getSpectrum() const { return m_spectrum; }
    uint64_t bytes() const { return m_count * (m_wide ? 2 : 1); }
    // The frame's sizes, place, path and colour space, without pixels.
    const MImage& fields() const { return *m_fields; }

private:
    CompactFrame() = default;
    static std::shared_ptr<const CompactFrame> make(const MImage& frame, bool giveBack);

    uint64_t m_width = 0;
    uint64_t m_height = 0;
    uint64_t m_depth = 0;
    uint64_t m_spectrum = 0;
    bool m_wide = false;
    // The samples in the float buffer's order, one or two bytes each.
    std::unique_ptr<unsigned char[]> m_samples;
    std::size_t m_count = 0;
    // The frame's fields without pixels.
    MImage::Shared m_fields;
};

} // namespace NMedia
