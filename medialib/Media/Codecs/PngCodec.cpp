#include "Media/Codecs/PngCodec.h"

#include "Media/Codecs/RowStrips.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace NMedia {

namespace {

struct PngFailure
{
    char message[200] = {};
};

void onError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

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

    bool open(const std::string& path, NCore::MessageLog* log)
    {
        file = ImageFormats::openFile(path, ImageFormat::Png, log).release();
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
bool openAndDescribe(PngReader& reader, const std::string& path, NCore::MessageLog* log)
{
    if (!reader.open(path, log))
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

} // namespace

bool PngCodec::read(const std::string& path, DecodedImage& image, NCore::MessageLog* log)
{
    PngReader reader;
    if (!openAndDescribe(reader, path, log) ||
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
    return true;
}

bool PngCodec::readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log)
{
    PngReader reader;
    if (!openAndDescribe(reader, path, log))
        return false;
    header.width = reader.width;
    header.height = reader.height;
    header.spectrum = static_cast<uint64_t>(reader.channels);
    header.depth = 1;
    return true;
}

bool PngCodec::write(const PlanarView& image, const SampleLayout& layout, NCore::AtomicFile& file,
                     NCore::MessageLog* log)
{
    PngWriter writer;
    writer.file = &file;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer.failure, onError, onWarning);
    writer.info = writer.png ? png_create_info_struct(writer.png) : nullptr;
    // Made before the guarded steps, whose jumps must skip no destructor.
    writer.strips = std::make_unique<RowStrips>(image, layout, 0);
    if (!writer.info || !writeRows(writer, image, layout)) {
        NCore::reportError(log, std::string("the PNG file cannot be written") +
                                    (writer.failure.message[0] ? std::string(": ") + writer.failure.message
                                                               : std::string()));
        return false;
    }
    return true;
}

} // namespace NMedia
