#include "Media/Codecs/PngCodec.h"

#include "Media/Codecs/RowStrips.h"

#include "Core/File.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace NMedia {

namespace {

// A few of them say all there is to say of a damaged file.
constexpr std::size_t maxPngWarnings = 4;

// What libpng says of a failure, and of damage it read past. Its callbacks note them in place: they are
// called from inside libpng, through which nothing may be thrown, so they allocate nothing.
struct PngFailure
{
    char message[200] = {};
    // The warnings, each text once, cut to the length of a slot.
    char warnings[maxPngWarnings][200] = {};
    std::size_t warningCount = 0;
};

void onError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    if (!message || !message[0] || failure->warningCount >= maxPngWarnings)
        return;
    char* slot = failure->warnings[failure->warningCount];
    std::snprintf(slot, sizeof failure->warnings[0], "%s", message);
    for (std::size_t i = 0; i < failure->warningCount; ++i)
        if (std::strcmp(failure->warnings[i], slot) == 0)
            return;
    ++failure->warningCount;
}

// The damage libpng read past, as one warning that names the file.
void tellWarnings(const PngFailure& failure, const std::string& path, NCore::MessageLog* log)
{
    if (!log || failure.warningCount == 0)
        return;
    std::string texts;
    for (std::size_t i = 0; i < failure.warningCount; ++i)
        texts += (texts.empty() ? "" : "; ") + std::string(failure.warnings[i]);
    log->addWarning("\"" + path + "\" is damaged, and parts of its picture may be wrong: " + texts);
}

// libpng's pieces of pixel data: its own size, which the reader cuts to what is left of the file near its
// end.
constexpr std::size_t pngPieceBytes = PNG_IDAT_READ_SIZE;

// Everything a read holds, owned by the caller of the guarded steps so that libpng's jump out of them skips
// no destructor.
struct PngReader
{
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngFailure failure;
    std::vector<png_byte> rows;
    std::vector<png_bytep> rowPointers;
    std::unique_ptr<DecodedStrips> strips;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int channels = 0;
    bool interlaced = false;
    // The file's size and how much of it libpng has read; whether it ended before libpng had all it asked
    // for.
    uint64_t fileSize = 0;
    uint64_t position = 0;
    bool endedEarly = false;
    // How far the pixels were decoded: the rows of a picture decoded whole, and the passes of an interlaced
    // one.
    uint32_t rowsRead = 0;
    int passes = 1;
    int passesRead = 0;

    ~PngReader()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }

    bool open(const ImageCodec& codec, const std::string& path, NCore::MessageLog* log)
    {
        file = codec.openFile(path, log).release();
        if (!file)
            return false;
        struct stat status
        {
        };
        fileSize = ::fstat(::fileno(file), &status) == 0 ? uint64_t(status.st_size) : 0;
        png = file ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning) : nullptr;
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            NCore::reportError(log, "\"" + path + "\" cannot be read as a PNG file");
            return false;
        }
        return true;
    }

    // Whether the pixels decoded before a failure show something of the picture: a whole row of it, or the
    // whole first pass of an interlaced one; and whether they show all of it.
    bool partlyRead() const { return interlaced ? passesRead > 0 : rowsRead > 0; }
    bool readWhole() const { return interlaced ? passesRead >= passes : rowsRead >= height; }
};

// libpng's reading of the file, which notes where it ends early. A piece of pixel data is never asked for
// past the file's end: what a file cut short holds of its pixel data reaches the decoder to its last byte.
void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, reader->file) != length) {
        reader->endedEarly = true;
        png_error(png, "the file ends early");
    }
    reader->position += length;
    const uint64_t left = reader->fileSize > reader->position ? reader->fileSize - reader->position : 0;
    if (left > 0 && left < pngPieceBytes)
        png_set_compression_buffer_size(png, static_cast<std::size_t>(left));
}

// The header and the transforms that bring every picture to 8 or 16 bits of grey, grey and alpha, RGB or
// RGBA.
bool readInfo(PngReader& r)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_set_read_fn(r.png, &r, readBytes);
    // Decompressed chunks other than the pixels are bounded too.
    png_set_chunk_malloc_max(r.png, 8 << 20);
    // Only the chunks that make the picture are read (colour profiles, text and the like are passed over),
    // so that what libpng warns of is damage to the file, not its opinion of a profile.
    png_set_keep_unknown_chunks(r.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(r.png, r.info);
    int colorType = 0;
    int interlace = 0;
    png_get_IHDR(r.png, r.info, &r.width, &r.height, &r.bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && r.bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(r.png);
    if (png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r.png);
    if (r.bitDepth == 16)
        png_set_swap(r.png);
    r.interlaced = interlace != PNG_INTERLACE_NONE;
    if (r.interlaced)
        r.passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    r.bitDepth = png_get_bit_depth(r.png, r.info);
    r.channels = png_get_channels(r.png, r.info);
    return true;
}

// Decodes the pixels into the reader's strips, or into its rows where the picture is interlaced; without
// keep they are decoded and dropped, which tells how far a read goes. An interlaced picture's passes each
// fill every row at their own detail (libpng's rectangle display), so that a file cut short shows the passes
// it holds; only the first `passes` of them are decoded. False where libpng stops, with the rows and passes
// read whole by then.
bool readPixels(PngReader& r, bool keep, int passes = 7)
{
    if (setjmp(png_jmpbuf(r.png))) {
        // libpng counts a row, and a pass, once it has handed it over; the data after the last one (the rest
        // of the stream, its checksum, the rest of its chunk) is read after that, within the same call, so a
        // file that ends there has given every row.
        if (r.interlaced)
            r.passesRead =
                std::max(r.passesRead, std::min(r.passes, int(png_get_current_pass_number(r.png))));
        else
            r.rowsRead = std::max(r.rowsRead, std::min(r.height, png_get_current_row_number(r.png)));
        return false;
    }
    if (r.interlaced) {
        for (r.passesRead = 0; r.passesRead < std::min(r.passes, passes); ++r.passesRead)
            for (png_uint_32 y = 0; y < r.height; ++y)
                png_read_row(r.png, nullptr, keep ? r.rowPointers[y] : nullptr);
        return true;
    }
    if (!keep) {
        for (r.rowsRead = 0; r.rowsRead < r.height; ++r.rowsRead)
            png_read_row(r.png, nullptr, nullptr);
        return true;
    }
    const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
    uint32_t first = 0;
    uint32_t count = 0;
    while (unsigned char* strip = r.strips->next(first, count))
        for (uint32_t i = 0; i < count; ++i, ++r.rowsRead)
            png_read_row(r.png, strip + i * rowBytes, nullptr);
    r.strips->finish();
    return true;
}

std::string failureText(const std::string& path, const PngReader& r)
{
    return "\"" + path + "\" is a damaged PNG file" +
           (r.failure.message[0] ? std::string(": ") + r.failure.message : std::string());
}

struct PngWriter
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngFailure failure;
    NCore::AtomicFile* file = nullptr;
    std::unique_ptr<RowStrips> strips;

    ~PngWriter()
    {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void writeBytes(png_structp png, png_bytep data, png_size_t size)
{
    auto* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
    if (!writer->file->write(data, size))
        png_error(png, "the file cannot be written");
}

void flushBytes(png_structp) {}

bool writeRows(PngWriter& w, const PlanarView& image, const SampleLayout& layout)
{
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    static const int colorTypes[5] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                      PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_write_fn(w.png, &w, writeBytes, flushBytes);
    png_set_IHDR(w.png, w.info, image.width, image.height, static_cast<int>(layout.bits),
                 colorTypes[layout.channels], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    if (layout.bits == 16)
        png_set_swap(w.png);
    for (uint32_t count = 0; const unsigned char* strip = w.strips->next(count);)
        for (uint32_t r = 0; r < count; ++r)
            png_write_row(w.png, strip + r * w.strips->rowBytes());
    png_write_end(w.png, w.info);
    return true;
}

// Opens the file and reads its header; says why not.
bool openAndDescribe(const ImageCodec& codec, PngReader& reader, const std::string& path,
                     NCore::MessageLog* log)
{
    if (!reader.open(codec, path, log))
        return false;
    if (!readInfo(reader)) {
        NCore::reportError(log, reader.endedEarly
                                    ? "\"" + path + "\" is cut short: it ends before its picture"
                                    : failureText(path, reader));
        return false;
    }
    if ((reader.bitDepth != 8 && reader.bitDepth != 16) || reader.channels < 1 || reader.channels > 4) {
        NCore::reportError(log, "\"" + path + "\" is a PNG file of an unsupported layout");
        return false;
    }
    return true;
}

uint32_t bigEndian32(const unsigned char* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// How a PNG file ends, from its chunk headers alone (no pixel is decoded): whether its end chunk is reached,
// and where the file ends inside a chunk when it does ("inside its IDAT chunk, 1000 bytes early"); nothing
// for one cut at a chunk's boundary.
struct PngEnd
{
    bool reachesEnd = false;
    std::string inside;
};

PngEnd pngEnd(const std::string& path)
{
    PngEnd end;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    const int64_t size = NCore::File::fileSize(path);
    // A file that cannot be walked is left to the decoder.
    end.reachesEnd = !file || size <= 0;
    int64_t offset = 8;
    unsigned char header[8];
    while (!end.reachesEnd && offset < size) {
        if (std::fseek(file.get(), long(offset), SEEK_SET) != 0) {
            end.reachesEnd = true;
            break;
        }
        if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
            end.inside = "inside the header of a chunk";
            break;
        }
        const int64_t next = offset + 12 + int64_t(bigEndian32(header));
        const bool named = std::all_of(header + 4, header + 8, [](unsigned char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (next > size) {
            end.inside = "inside its " +
                         (named ? std::string(reinterpret_cast<const char*>(header + 4), 4) + " chunk"
                                : std::string("chunk")) +
                         ", " + std::to_string(next - size) + " bytes early";
            break;
        }
        end.reachesEnd = std::memcmp(header + 4, "IEND", 4) == 0;
        offset = next;
    }
    return end;
}

// Why a file cut short before a whole row (or, interlaced, a whole first pass) of its picture is refused.
std::string cutShortText(const std::string& path, const PngEnd& end)
{
    return "\"" + path + "\" is cut short: " +
           (end.inside.empty() ? std::string("none of its picture is left") : "it ends " + end.inside);
}

// Whether a decode that libpng stopped leaves a picture to show: true for a file cut short after a whole row
// (or, interlaced, a whole first pass), with a warning of what the picture lacks (the rows after the cut, or
// the detail of the passes after it) or, where it lacks nothing, of where the file ends; false, with the
// reason, for a damaged file and one with nothing of its picture left.
bool showsPart(const PngReader& r, const std::string& path, const PngEnd& end, NCore::MessageLog* log)
{
    if (!r.endedEarly) {
        NCore::reportError(log, failureText(path, r));
        return false;
    }
    if (!r.partlyRead()) {
        NCore::reportError(log, cutShortText(path, end));
        return false;
    }
    if (!log)
        return true;
    if (r.readWhole())
        log->addWarning("\"" + path + "\" is cut short after its whole picture: it ends " +
                        (end.inside.empty() ? std::string("before the end of its pixel data") : end.inside));
    else
        log->addWarning("\"" + path + "\" is cut short: " +
                        (r.interlaced ? "part of its picture lacks detail" : "its last rows are missing"));
    return true;
}

// A picture decoded whole from a file that ends before its end chunk (inside it, or inside or before a chunk
// after the pixel data) lacks nothing, yet the file is cut short: a warning says where it ends.
void tellEndAfterPicture(const std::string& path, const PngEnd& end, NCore::MessageLog* log)
{
    if (log && !end.reachesEnd)
        log->addWarning("\"" + path + "\" is cut short after its whole picture: it ends " +
                        (end.inside.empty() ? std::string("before its IEND chunk") : end.inside));
}

// Whether an interlaced file holds its whole first pass, decoded without keeping it; false, with the reason,
// for a file that does not, which has none of its picture to show. A read spreads each row of the first
// pass over the eight rows below it and gathers the passes in rows of the whole picture: it would make those
// resident down to where the file ends before it found that it holds too little.
bool holdsFirstPass(const ImageCodec& codec, const std::string& path, NCore::MessageLog* log)
{
    PngReader reader;
    if (!openAndDescribe(codec, reader, path, log))
        return false;
    if (readPixels(reader, false, 1) || (reader.endedEarly && reader.partlyRead()))
        return true;
    // Refused as the read would refuse it, for the same reason.
    return showsPart(reader, path, pngEnd(path), log);
}

} // namespace

PngCodec::PngCodec()
    : ImageCodec(ImageFormat::Png, "PNG", {".png"}, {".png"},
                 WrittenChannels{/*grey*/ true, /*alpha*/ true, /*keepsAlpha*/ true, /*sixteenBits*/ true})
{
}

bool PngCodec::hasSignature(const unsigned char* bytes, std::size_t size) const
{
    return startsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8);
}

// A file cut short inside its pixel data gives the rows decoded whole before the cut, the rows after it 0
// (black, and transparent where the picture has alpha); an interlaced one the passes it holds whole, and the
// rows the next pass reached. Either is told as a warning; one with nothing of its picture left is refused.
bool PngCodec::read(const std::string& path, uint64_t, DecodedImage& image, NCore::MessageLog* log) const
{
    PngReader reader;
    if (!openAndDescribe(*this, reader, path, log) ||
        !DecodedImage::withinLimit(path, reader.width, reader.height, 1, log) ||
        (reader.interlaced && !holdsFirstPass(*this, path, log)) ||
        !image.allocate(reader.width, reader.height, 1, static_cast<uint64_t>(reader.channels), log))
        return false;
    const std::size_t rowBytes = png_get_rowbytes(reader.png, reader.info);
    const float factor = reader.bitDepth == 16 ? 255.0f / 65535.0f : 1.0f;
    const unsigned stride = static_cast<unsigned>(reader.channels);
    const bool wide = reader.bitDepth == 16;
    const auto store = [&image, factor, stride, wide](uint32_t y, unsigned char* samples) {
        if (wide)
            image.storeRow(y, 0, reinterpret_cast<const uint16_t*>(samples), stride, factor);
        else
            image.storeRow(y, 0, samples, stride, factor);
    };
    // Made before the guarded steps, whose jumps must skip no destructor. Interlaced rows arrive pass by
    // pass, so the whole picture is gathered first.
    if (reader.interlaced) {
        reader.rows.resize(rowBytes * reader.height);
        reader.rowPointers.resize(reader.height);
        for (png_uint_32 y = 0; y < reader.height; ++y)
            reader.rowPointers[y] = reader.rows.data() + rowBytes * y;
    } else {
        reader.strips = std::make_unique<DecodedStrips>(reader.height, rowBytes, store);
    }
    const bool whole = readPixels(reader, true);
    const PngEnd end = pngEnd(path);
    if (whole)
        tellEndAfterPicture(path, end, log);
    else if (!showsPart(reader, path, end, log))
        return false;
    if (reader.interlaced) {
        for (png_uint_32 y = 0; y < reader.height; ++y)
            store(y, reader.rowPointers[y]);
    } else if (!whole) {
        reader.strips->finish(reader.rowsRead);
        image.clearRows(reader.rowsRead, image.height());
    }
    tellWarnings(reader.failure, path, log);
    return true;
}

// The header tells the picture, once it is within the pixel limit; a file cut short is decoded without
// keeping its pixels, to tell what a read will find.
bool PngCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    PngReader reader;
    if (!openAndDescribe(*this, reader, path, log) ||
        !DecodedImage::withinLimit(path, reader.width, reader.height, 1, log))
        return false;
    const PngEnd end = pngEnd(path);
    if (!end.reachesEnd) {
        if (readPixels(reader, false))
            tellEndAfterPicture(path, end, log);
        else if (!showsPart(reader, path, end, log))
            return false;
    }
    info.header.width = reader.width;
    info.header.height = reader.height;
    info.header.spectrum = static_cast<uint64_t>(reader.channels);
    info.header.depth = 1;
    tellWarnings(reader.failure, path, log);
    return true;
}

bool PngCodec::writeFile(const PictureToWrite& picture, NCore::AtomicFile& file, NCore::MessageLog* log) const
{
    const PlanarView& image = picture.pixels;
    const SampleLayout& layout = picture.layout;
    PngWriter writer;
    writer.file = &file;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer.failure, onError, onWarning);
    writer.info = writer.png ? png_create_info_struct(writer.png) : nullptr;
    // Made before the guarded steps, whose jumps must skip no destructor.
    writer.strips = std::make_unique<RowStrips>(picture, 0);
    if (!writer.info || !writeRows(writer, image, layout)) {
        NCore::reportError(log, std::string("the PNG file cannot be written") +
                                    (writer.failure.message[0] ? std::string(": ") + writer.failure.message
                                                               : std::string()));
        return false;
    }
    return true;
}

} // namespace NMedia
