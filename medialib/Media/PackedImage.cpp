/*
 * Turns a picture into file samples in a reusable buffer and later hands them to the codec that
 * writes the file. A picture comes in whole through pack, or through begin followed by packRows
 * for its bands; both ways leave the codec in m_writer and the description in m_picture, which
 * write uses and then drops. A set m_writer marks a picture as started, and m_rowsLeft above 0
 * marks it as incomplete. Failures go to m_log, which pack, begin and write empty first, while
 * packRows adds to it.
 */
#include "Media/PackedImage.h"

#include "Core/BandSchedule.h"
#include "Core/File.h"
#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>
#include <exception>
#include <new>

namespace NMedia {

bool PackedImage::pack(const MImage::Shared& image, const std::string& path, ImageBitDepthEnum depth)
{
    // The old picture goes first, so a failure further down leaves m_writer null and nothing
    // counts as packed.
    clear();
    m_log.clear();
    if (!image) {
        m_log.addError("an empty image cannot be saved to \"" + path + "\"");
        return false;
    }
    PictureToWrite picture;
    // The image puts its reasons in its own log, so they are copied over when no writer is found.
    const ImageCodec* writer = image->writingFor(path, depth, picture);
    if (!writer) {
        m_log.append(image->messages());
        return false;
    }
    // Such a writer needs the floats at write time, so the shared pointer keeps the image alive
    // and the buffer is not touched.
    if (!writer->writesRows()) {
        m_kept = image;
        m_picture = picture;
        m_writer = writer;
        return true;
    }
    const std::size_t rowBytes = picture.layout.rowBytes(picture.pixels.width);
    // The slices lie one after another in the buffer: with a height of 100, row 250 is row 50 of
    // slice 2.
    const std::size_t rows = static_cast<std::size_t>(picture.pixels.height) * picture.pixels.depth;
    const std::size_t bytes = rowBytes * rows;
    if (!reserve(bytes, path))
        return false;
    // Each row has its own place at r * rowBytes, so bands running at once do not write to the
    // same bytes.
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

bool PackedImage::reserve(std::size_t bytes, const std::string& path)
{
    // The buffer only grows: one of 6000 bytes also serves a request for 2000 and keeps its
    // capacity.
    if (bytes <= m_capacity)
        return true;
    // The old samples are freed before the larger block is asked for, so both are not held at
    // once. The capacity drops to 0 with them, so it stays true if the allocation fails.
    m_samples.reset();
    m_capacity = 0;
    // The rows are written whole before they are read, so the buffer is not cleared.
    m_samples.reset(new (std::nothrow) unsigned char[bytes]);
    if (!m_samples) {
        m_log.addError("no memory for the " + std::to_string(bytes) + " bytes of \"" + path + "\"");
        return false;
    }
    m_capacity = bytes;
    return true;
}

bool PackedImage::rowsPackFor(const std::string& path)
{
    // An extension without a writer also gives false.
    const ImageCodec* writer = ImageCodecRegistry::instance().writer(NCore::File::getExtension(path));
    return writer && writer->writesRows();
}

bool PackedImage::begin(uint32_t width, uint32_t height, unsigned spectrum, const std::string& path,
                        ImageBitDepthEnum depth)
{
    clear();
    m_log.clear();
    if (width == 0 || height == 0) {
        m_log.addError("an empty image cannot be saved to \"" + path + "\"");
        return false;
    }
    PictureToWrite picture;
    const ImageCodec* writer = MImage::writerOf(path, depth, spectrum, picture, m_log);
    if (!writer)
        return false;
    if (!writer->writesRows()) {
        m_log.addError("\"" + path + "\" is written from the whole picture, not band by band");
        return false;
    }
    if (!reserve(picture.layout.rowBytes(width) * height, path))
        return false;
    // There are no floats of the whole picture, so the view has no data and gives only the sides
    // and channels that packRows checks bands against.
    picture.pixels = PlanarView{nullptr, width, height, 1, spectrum};
    picture.declaredWidth = width;
    picture.declaredHeight = height;
    picture.packed = m_samples.get();
    m_picture = picture;
    m_writer = writer;
    m_rowsLeft = height;
    m_packedFromTop = 0;
    // The file is encoded as the bands come, where the writer can.
    m_ahead = writer->encodeAhead(m_picture);
    // This is a plain pointer to what m_ahead owns, and it is null when the writer does not encode
    // ahead.
    m_picture.ahead = m_ahead.get();
    return true;
}

bool PackedImage::packRows(const MImage& band, uint32_t first)
{
    // A band without pixels gives a count of 0, which the overload refuses with a message.
    const auto* pixels = static_cast<const ToolkitImage*>(band.getImage());
    return packRows(band, 0, pixels ? uint32_t(pixels->height()) : 0, first);
}

bool PackedImage::packRows(const MImage& picture, uint32_t from, uint32_t count, uint32_t first)
{
    const auto* pixels = static_cast<const ToolkitImage*>(picture.getImage());
    const PlanarView& whole = m_picture.pixels;
    // The limits are tested by subtraction after first and from are known to lie inside, so the
    // unsigned values cannot wrap. With a height of 1080 and first at 1072, 8 rows fit and 9 do
    // not.
    if (!m_writer || !m_picture.packed || !pixels || pixels->is_empty() || pixels->depth() != 1 ||
        uint32_t(pixels->width()) != whole.width || unsigned(pixels->spectrum()) != whole.spectrum ||
        first >= whole.height || count == 0 || count > whole.height - first ||
        from >= uint32_t(pixels->height()) || count > uint32_t(pixels->height()) - from) {
        m_log.addError("a band of " + std::to_string(count) + " rows of a picture of " +
                       std::to_string(picture.getWidth()) + " x " + std::to_string(picture.getHeight()) +
                       " pixels does not fit the picture packed");
        return false;
    }
    // The view's rows are the picture's from `from` on; its planes stay the picture's apart.
    const PlanarView rows{pixels->data(), uint32_t(pixels->width()), uint32_t(pixels->height()), 1,
                          unsigned(pixels->spectrum())};
    const std::size_t rowBytes = m_picture.layout.rowBytes(whole.width);
    // The samples are written through the view the writer reads them from.
    unsigned char* const to = const_cast<unsigned char*>(m_picture.packed) + std::size_t(first) * rowBytes;
    const auto settings = NCore::BandSchedule::current();
    const auto run = NCore::BandSchedule::pool().runBands(
        int(count),
        [&](int y0, int y1) {
            // With from 8 and first 128, y = 0 reads row 8 of the source and fills row 128 of the
            // picture.
            for (int y = y0; y < y1; ++y)
                m_picture.layout.pack(rows, from + uint32_t(y), 0, to + std::size_t(y) * rowBytes);
        },
        {}, settings.bandRows, settings.threads);
    // A failed band leaves m_rowsLeft as it was, so write will refuse the picture.
    if (!run) {
        m_log.addError("a band of the picture cannot be packed: " + run.error);
        return false;
    }
    // The minimum keeps the unsigned count from wrapping below 0.
    m_rowsLeft -= std::min<uint64_t>(m_rowsLeft, count);
    // Only a band that touches or overlaps the finished top moves the mark: from 64, a band of 20
    // rows at 60 moves it to 80, while one starting at 100 leaves it.
    if (first <= m_packedFromTop && first + count > m_packedFromTop) {
        m_packedFromTop = first + count;
        if (m_ahead)
            m_ahead->rowsPacked(m_packedFromTop);
    }
    return true;
}

bool PackedImage::write(const std::string& path)
{
    m_log.clear();
    if (m_writer && m_rowsLeft > 0) {
        m_log.addError("\"" + path + "\" cannot be written: " + std::to_string(m_rowsLeft) +
                       " rows of its picture were never made");
        clear();
        return false;
    }
    if (!m_writer) {
        m_log.addError("nothing was packed to be saved to \"" + path + "\"");
        return false;
    }
    bool written = false;
    // An exception from the codec becomes a message and a false result.
    try {
        written = m_writer->write(m_picture, path, &m_log);
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be written: " + e.what());
    }
    // The picture is dropped whether or not the file was written, so another attempt has to pack
    // it again.
    clear();
    return written;
}

void PackedImage::clear()
{
    // The samples and their capacity are left alone here, which lets the next picture reuse the
    // buffer.
    m_writer = nullptr;
    m_rowsLeft = 0;
    m_packedFromTop = 0;
    m_picture = PictureToWrite();
    m_ahead.reset();
    m_kept.reset();
}

} // namespace NMedia
