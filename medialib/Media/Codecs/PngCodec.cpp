#include "Media/Codecs/PngCodec.h"

#include "Media/Codecs/RowStrips.h"

#include "Core/File.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace NMedia {

namespace {

struct PngFailure
{
    char message[200] = {};
    // libpng's warnings of damage it read past, each text once.
    std::vector<std::string> warnings;
};

void onError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

// A few of them say all there is to say of a damaged file.
constexpr std::size_t maxPngWarnings = 4;

void onWarning(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    const std::string text = message ? message : "";
    if (text.empty() || failure->warnings.size() >= maxPngWarnings ||
        std::find(failure->warnings.begin(), failure->warnings.end(), text) != failure->warnings.end())
        return;
    // Called from inside libpng, through which nothing may be thrown.
    try {
        failure->warnings.push_back(text);
    } catch (const std::exception&) {
    }
}

// The damage libpng read past, as one warning that names the file.
void tellWarnings(const PngFailure& failure, const std::string& path, NCore::MessageLog* log)
{
    if (!log || failure.warnings.empty())
        return;
    std::string texts;
    for (const auto& text : failure.warnings)
        texts += (texts.empty() ? "" : "; ") + text;
    log->addWarning("\"" + path + "\" is damaged, and parts of its picture may be wrong: " + texts);
}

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
        png = file ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning) : nullptr;
        info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            NCore::reportError(log, "\"" + path + "\" cannot be read as a PNG file");
            return false;
        }
        return true;
    }
};

// The header and the transforms that bring every picture to 8 or 16 bits of grey, grey and alpha, RGB or
// RGBA.
bool readInfo(PngReader& r)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_init_io(r.png, r.file);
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
        png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    r.bitDepth = png_get_bit_depth(r.png, r.info);
    r.channels = png_get_channels(r.png, r.info);
    return true;
}

bool readPixels(PngReader& r, DecodedImage& image)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    const std::size_t rowBytes = png_get_rowbytes(r.png, r.info);
    const float factor = r.bitDepth == 16 ? 255.0f / 65535.0f : 1.0f;
    const unsigned stride = static_cast<unsigned>(r.channels);
    if (!r.interlaced) {
        uint32_t first = 0;
        uint32_t count = 0;
        while (unsigned char* strip = r.strips->next(first, count))
            for (uint32_t i = 0; i < count; ++i)
                png_read_row(r.png, strip + i * rowBytes, nullptr);
        r.strips->finish();
        return true;
    }
    // Interlaced rows arrive pass by pass, so the whole picture is gathered first.
    r.rows.resize(rowBytes * r.height);
    r.rowPointers.resize(r.height);
    for (png_uint_32 y = 0; y < r.height; ++y)
        r.rowPointers[y] = r.rows.data() + rowBytes * y;
    png_read_image(r.png, r.rowPointers.data());
    for (png_uint_32 y = 0; y < r.height; ++y) {
        if (r.bitDepth == 16)
            image.storeRow(y, 0, reinterpret_cast<const uint16_t*>(r.rowPointers[y]), stride, factor);
        else
            image.storeRow(y, 0, r.rowPointers[y], stride, factor);
    }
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
        NCore::reportError(log, failureText(path, reader));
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

// Whether every chunk of a PNG file lies whole in the file, walking the chunk headers alone (no pixel is
// decoded): a download or a copy broken off in the middle leaves a header that reads and pixels that do
// not, which would be imported as an empty picture. A file that ends at a chunk boundary is left to the
// decoder.
bool pngChunksWhole(const std::string& path, NCore::MessageLog* log)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    const int64_t size = NCore::File::fileSize(path);
    if (!file || size <= 0)
        return true;
    const auto cutShort = [&](const std::string& where) {
        NCore::reportError(log, "\"" + path + "\" is cut short: it ends " + where);
        return false;
    };
    int64_t offset = 8;
    unsigned char header[8];
    while (offset < size) {
        if (std::fseek(file.get(), long(offset), SEEK_SET) != 0) {
            NCore::reportError(log, "\"" + path + "\" cannot be read");
            return false;
        }
        if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
            return cutShort("inside the header of a chunk");
        const int64_t end = offset + 12 + int64_t(bigEndian32(header));
        const bool named = std::all_of(header + 4, header + 8, [](unsigned char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (end > size)
            return cutShort("inside its " +
                            (named ? std::string(reinterpret_cast<const char*>(header + 4), 4) + " chunk"
                                   : std::string("chunk")) +
                            ", " + std::to_string(end - size) + " bytes early");
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            return true;
        offset = end;
    }
    return true;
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

bool PngCodec::read(const std::string& path, uint64_t, DecodedImage& image, NCore::MessageLog* log) const
{
    PngReader reader;
    if (!openAndDescribe(*this, reader, path, log) ||
        !image.allocate(reader.width, reader.height, 1, static_cast<uint64_t>(reader.channels), log))
        return false;
    if (!reader.interlaced) {
        // Made before the guarded steps, whose jumps must skip no destructor.
        const float factor = reader.bitDepth == 16 ? 255.0f / 65535.0f : 1.0f;
        const unsigned stride = static_cast<unsigned>(reader.channels);
        const bool wide = reader.bitDepth == 16;
        reader.strips = std::make_unique<DecodedStrips>(
            reader.height, png_get_rowbytes(reader.png, reader.info),
            [&image, factor, stride, wide](uint32_t y, unsigned char* samples) {
                if (wide)
                    image.storeRow(y, 0, reinterpret_cast<const uint16_t*>(samples), stride, factor);
                else
                    image.storeRow(y, 0, samples, stride, factor);
            });
    }
    if (!readPixels(reader, image)) {
        NCore::reportError(log, failureText(path, reader));
        return false;
    }
    tellWarnings(reader.failure, path, log);
    return true;
}

bool PngCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    PngReader reader;
    if (!openAndDescribe(*this, reader, path, log) || !pngChunksWhole(path, log))
        return false;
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
