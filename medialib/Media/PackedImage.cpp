#include "Media/PackedImage.h"

#include "Core/BandSchedule.h"

#include <exception>
#include <new>

namespace NMedia {

bool PackedImage::pack(const MImage::Shared& image, const std::string& path, ImageBitDepthEnum depth)
{
    clear();
    m_log.clear();
    if (!image) {
        m_log.addError("an empty image cannot be saved to \"" + path + "\"");
        return false;
    }
    PictureToWrite picture;
    const ImageCodec* writer = image->writingFor(path, depth, picture);
    if (!writer) {
        m_log.append(image->messages());
        return false;
    }
    if (!writer->writesRows()) {
        m_kept = image;
        m_picture = picture;
        m_writer = writer;
        return true;
    }
    const std::size_t rowBytes = picture.layout.rowBytes(picture.pixels.width);
    const std::size_t rows = static_cast<std::size_t>(picture.pixels.height) * picture.pixels.depth;
    const std::size_t bytes = rowBytes * rows;
    if (bytes > m_capacity) {
        m_samples.reset();
        m_capacity = 0;
        // The rows are written whole before they are read, so the buffer is not cleared.
        m_samples.reset(new (std::nothrow) unsigned char[bytes]);
        if (!m_samples) {
            m_log.addError("no memory for the " + std::to_string(bytes) + " bytes of \"" + path + "\"");
            return false;
        }
        m_capacity = bytes;
    }
    unsigned char* const to = m_samples.get();
    const uint32_t height = picture.pixels.height;
    const auto packRows = [&](int first, int last) {
        for (int row = first; row < last; ++row) {
            const auto r = static_cast<uint32_t>(row);
            picture.layout.pack(picture.pixels, r % height, r / height, to + r * rowBytes);
        }
    };
    // An export's worker waits for its frame to be packed before it composes the next one: every core
    // packs.
    const auto settings = NCore::BandSchedule::current();
    const auto run = NCore::BandSchedule::pool().runBands(static_cast<int>(rows), packRows, {},
                                                          settings.bandRows, settings.threads);
    if (!run) {
        m_log.addError("\"" + path + "\" cannot be written: " + run.error);
        return false;
    }
    picture.packed = to;
    // The writer reads the samples alone; the floats may be gone when it runs.
    picture.pixels.data = nullptr;
    m_picture = picture;
    m_writer = writer;
    return true;
}

bool PackedImage::write(const std::string& path)
{
    m_log.clear();
    if (!m_writer) {
        m_log.addError("nothing was packed to be saved to \"" + path + "\"");
        return false;
    }
    bool written = false;
    try {
        written = m_writer->write(m_picture, path, &m_log);
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be written: " + e.what());
    }
    clear();
    return written;
}

void PackedImage::clear()
{
    m_writer = nullptr;
    m_picture = PictureToWrite();
    m_kept.reset();
}

} // namespace NMedia
