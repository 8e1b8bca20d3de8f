#pragma once

#include "Core/MessageLog.h"
#include "Media/Codecs/ImageCodec.h"
#include "Media/MImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace NMedia {

// An image's pixels packed into the samples of the file they are written to, so that the file can be
// written after the image is gone: an export packs a composed frame on the program's pool and lets its
// floats go, and a thread of its own writes the file from a quarter of the bytes (or less) while the next
// frame is composed. The file is the one MImage::save writes, byte for byte.
//
// The buffer stays for the next picture that fits in it. A format whose writer reads the pixels themselves
// (GIF) keeps the image instead, which must then stay unchanged until the file is written. One packed
// picture serves one thread at a time.
class PackedImage
{
public:
    // Packs the image for the file the path names, at the depth; false, with the reason in messages(), where
    // save would fail before writing (no pixels, no writer for the extension, too many channels) or the
    // memory cannot hold the samples.
    [[nodiscard]] bool pack(const MImage::Shared& image, const std::string& path, ImageBitDepthEnum depth);
    // Makes room for a picture of the sides and channels whose rows are packed band by band as they are
    // made (packRows), for the file the path names at the depth, so that the picture is never whole in
    // floats; false, with the reason in messages(), where pack would refuse such a picture or the format's
    // writer reads the pixels themselves (rowsPackFor). The picture counts as packed once every row is.
    [[nodiscard]] bool begin(uint32_t width, uint32_t height, unsigned spectrum, const std::string& path,
                             ImageBitDepthEnum depth);
    // Packs the rows of the band, one slice of the width and channels begun, as the picture's rows from
    // `first` on, on the program's pool; false, with the reason, for a band that does not fit there.
    [[nodiscard]] bool packRows(const MImage& band, uint32_t first);
    // The same for `rows` rows of a picture from its row `from` on: a band that holds rows beside those
    // packed (a margin) is packed without a copy of them first.
    [[nodiscard]] bool packRows(const MImage& picture, uint32_t from, uint32_t rows, uint32_t first);
    // Whether a picture for the file the path names can be packed band by band.
    static bool rowsPackFor(const std::string& path);
    // Writes what was packed to the path through a temporary file that replaces the target only when whole;
    // false, with the reason in messages(), also when nothing is packed.
    [[nodiscard]] bool write(const std::string& path);
    // Lets the packed picture go, and with it a kept image; the buffer stays.
    void clear();

    // Whether a picture is packed and not written or cleared since.
    bool isPacked() const { return m_writer != nullptr && m_rowsLeft == 0; }
    // The bytes the buffer holds room for.
    std::size_t capacity() const { return m_capacity; }
    const NCore::MessageLog& messages() const { return m_log; }

private:
    // Makes the buffer hold at least the bytes; false, with the reason, where memory cannot.
    bool reserve(std::size_t bytes, const std::string& path);

    const ImageCodec* m_writer = nullptr;
    // The rows begun and not packed yet, and the rows from the top packed so far.
    uint64_t m_rowsLeft = 0;
    uint32_t m_packedFromTop = 0;
    // What the writer encodes of the file ahead, as the rows are packed from the top.
    std::unique_ptr<EncodingAhead> m_ahead;
    PictureToWrite m_picture;
    std::shared_ptr<const MImage> m_kept;
    std::unique_ptr<unsigned char[]> m_samples;
    std::size_t m_capacity = 0;
    NCore::MessageLog m_log;
};

} // namespace NMedia
