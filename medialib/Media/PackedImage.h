#pragma once

#include "Core/MessageLog.h"
#include "Media/Codecs/ImageCodec.h"
#include "Media/MImage.h"

#include <cstddef>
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
    // Writes what was packed to the path through a temporary file that replaces the target only when whole;
    // false, with the reason in messages(), also when nothing is packed.
    [[nodiscard]] bool write(const std::string& path);
    // Lets the packed picture go, and with it a kept image; the buffer stays.
    void clear();

    // Whether a picture is packed and not written or cleared since.
    bool isPacked() const { return m_writer != nullptr; }
    // The bytes the buffer holds room for.
    std::size_t capacity() const { return m_capacity; }
    const NCore::MessageLog& messages() const { return m_log; }

private:
    const ImageCodec* m_writer = nullptr;
    PictureToWrite m_picture;
    std::shared_ptr<const MImage> m_kept;
    std::unique_ptr<unsigned char[]> m_samples;
    std::size_t m_capacity = 0;
    NCore::MessageLog m_log;
};

} // namespace NMedia
