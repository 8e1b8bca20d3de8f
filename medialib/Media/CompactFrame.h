#pragma once

#include "Media/Codecs/DecodedImage.h"
#include "Media/MImage.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    class WhileDecoded;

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
    friend class WhileDecoded;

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

// A picture packed into its file's 8-bit samples while its reader decodes it (the reader tells the rows it
// stores: MImage::loadReduced), on a thread of its own, a stretch of rows at a time once each of its rows is
// stored, the floats' pages given back as they are packed: the pack costs the decode's idle processors
// instead of a pass after it, and the picture is never whole in floats and samples at once. Only a picture
// of one slice and the channels asked for is packed; a picture any of whose values is no 8-bit sample is
// left whole in its floats.
//
// The reader's threads call the watch's members; finished is the caller's, once the read has returned.
class CompactFrame::WhileDecoded : public RowWatch
{
public:
    explicit WhileDecoded(unsigned spectrum) : m_spectrum(spectrum) {}
    ~WhileDecoded() override;
    WhileDecoded(const WhileDecoded&) = delete;
    WhileDecoded& operator=(const WhileDecoded&) = delete;

    void started(const ToolkitImage& image, uint64_t wholeWidth, uint64_t wholeHeight) override;
    void rowStored(uint32_t y) override;
    void startedOver() override;
    void readerDone() override;

    // The picture read, whose rows were watched, held in its samples; null where it was not packed (another
    // picture, a value that is no 8-bit sample, no memory), and the picture
    // then holds its floats whole. Once this answers a frame, the picture's floats are gone (read as 0).
    std::shared_ptr<const CompactFrame> finished(const MImage& decoded);

private:
    void run();
    // Packs the stretch's rows in every channel, giving back the pages of its floats and of those of the
    // stretches beside it packed before; false where a value is no sample.
    bool pack(std::size_t stretch);
    // The floats of every stretch packed, made again from their samples.
    void restore();
    void stop();

    const unsigned m_spectrum;
    float* m_values = nullptr;
    std::shared_ptr<CompactFrame> m_frame;
    std::size_t m_stretchRows = 0;
    // Per stretch: the rows of it stored, and whether it is packed.
    std::vector<uint32_t> m_stored;
    std::vector<char> m_packed;
    std::deque<std::size_t> m_ready;
    bool m_done = false;
    bool m_failed = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
};

} // namespace NMedia
