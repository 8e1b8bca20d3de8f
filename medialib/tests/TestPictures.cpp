/*
 * Builds picture files for tests of a media library: PNG, JPEG, TIFF, OpenEXR, GIF and DNG, whole,
 * cut short, or declaring sizes they do not hold. Most writers ask a sample function for the value
 * at x, y and channel, so a test can call the same function to learn what a decoder should give
 * back. The cut-short files are made by writing a whole one, reading it back as bytes and writing
 * a prefix over it. Two helpers work on byte strings alone, to build Exif data or to patch a DNG's
 * tags. Nothing is kept between calls, and a writer replaces whatever its path held.
 */
#include "TestPictures.h"

#include <ImfRgbaFile.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdio>
// libjpeg needs the standard definitions first.
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace ZavrekTest {

// Spreads values over 0 to maximum by a fixed formula, so the same coordinates give the same
// sample in the writer and in the test's check. The divisor is maximum + 1, so maximum must be
// below the largest unsigned value.
SampleFunction gradient(unsigned maximum)
{
    return [maximum](unsigned x, unsigned y, unsigned c) {
        // The product is taken in 64 bits so that it cannot overflow before the remainder. With
        // maximum 255, x = 1 and y = c = 0 give 37 * 977 = 36149, and 36149 % 256 = 53.
        return static_cast<unsigned>((static_cast<uint64_t>(x * 37 + y * 11 + c * 53) * 977) % (maximum + 1));
    };
}

// Runs the call on a thread of its own and reports whether it ended within the first 30 seconds.
// Once that time is over the answer is settled as false, and the loop only works to let the call
// go, since the future could not be destroyed while its thread still runs.
bool runsWithoutWaitingOn(const std::string& fifo, const std::function<void()>& call)
{
    auto running = std::async(std::launch::async, call);
    bool waited = false;
    // Long enough that a call which does not wait ends first on any machine, however busy: one that waits
    // on the FIFO waits until a writer comes.
    for (auto wait = std::chrono::seconds(30); running.wait_for(wait) != std::future_status::ready;
         wait = std::chrono::seconds(0)) {
        // After the first timeout the wait drops to zero, so the later rounds just poll, paced by
        // the sleep below.
        waited = true;
        // Opening for writing releases a reader blocked in open, and closing at once gives it end
        // of file. O_NONBLOCK makes the open fail instead of blocking when no reader is there, in
        // which case the next round tries again.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The call has ended by now, so this does not block; it is here to rethrow an exception the
    // call threw.
    running.get();
    return !waited;
}

// Truncates an existing file, which lets the cut-short writers put a prefix back over the file
// they have just read.
bool writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Compresses the bytes into a zlib stream that is left open: an inflater can recover the whole
// input from it but finds neither a final block nor a checksum. An empty string means zlib could
// not start.
std::string deflatedSoFar(const std::string& bytes)
{
    z_stream stream{};
    // compressBound allows for one finished stream; the 64 bytes more leave room for the marker
    // that a sync flush adds.
    std::string out(compressBound(uLong(bytes.size())) + 64, '\0');
    if (deflateInit(&stream, 9) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // Z_SYNC_FLUSH pushes out the pending input and ends on a byte boundary. Z_FINISH would close
    // the stream, which is what this function avoids.
    deflate(&stream, Z_SYNC_FLUSH);
    // avail_out is the space left over, so the difference is the number of bytes written.
    out.resize(out.size() - stream.avail_out);
    // zlib frees its state here even though the stream was not finished; the error it returns for
    // that is expected and ignored.
    deflateEnd(&stream);
    return out;
}

// A file that cannot be opened gives an empty string, the same as an empty file does.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hashes the coordinates into a byte of noise with no pattern for a compressor to use, yet the
// same on every call. The unsigned products wrap on purpose, and the shifts bring the high bits
// down into the low eight that are returned.
unsigned incompressible(unsigned x, unsigned y, unsigned c)
{
    uint32_t h = (x * 73856093u) ^ (y * 19349663u) ^ (c * 83492791u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h & 255u;
}

// Leaves a PNG with a sound header whose image data breaks off inside the first row. The noise
// matters: a smooth picture could pack whole rows into the bytes that are kept.
bool writeCutShortPng(const std::string& path)
{
    if (!writePng(path, 64, 64, 3, incompressible))
        return false;
    // A row of 64 pixels is 193 bytes of noise; 100 bytes of the data hold less than one.
    const std::string whole = readBytes(path);
    // The first match is the chunk's type name, which follows its four length bytes. The length
    // stays in the file and so promises more data than remains.
    const std::size_t data = whole.find("IDAT");
    // The 4 steps over the type name and the 100 is the data kept after it.
    return data != std::string::npos && writeBytes(path, whole.substr(0, data + 4 + 100));
}

// An APP1 segment of Exif data whose first directory holds a tag before the Orientation tag and the
// Orientation tag itself, of the type given, in the byte order given.
std::string exifOrientationSegment(unsigned orientation, bool bigEndian, uint16_t type)
{
    // The TIFF part is built apart from its Exif prefix because its offsets count from its own
    // first byte. Finished, it has 8 bytes of header, 2 of entry count, two entries of 12 and 4
    // closing bytes: 38, or 44 with the prefix. The segment's marker and length are not included;
    // writeJpeg has libjpeg add them when this is passed as app1.
    std::string tiff;
    // For 0x0112 this appends 01 12 in big-endian order and 12 01 in little-endian.
    const auto put16 = [&](uint32_t v) {
        tiff += bigEndian ? char(v >> 8) : char(v & 0xFF);
        tiff += bigEndian ? char(v & 0xFF) : char(v >> 8);
    };
    const auto put32 = [&](uint32_t v) {
        // The order of the halves has to be swapped along with the bytes inside them, so the high
        // half goes first only in big-endian data.
        if (bigEndian) {
            put16(v >> 16);
            put16(v & 0xFFFF);
        } else {
            put16(v & 0xFFFF);
            put16(v >> 16);
        }
    };
    tiff += bigEndian ? "MM" : "II";
    put16(42);
    // The first directory starts at offset 8, straight after this header.
    put32(8);
    put16(2);
    // ImageWidth, a long of 1.
    put16(0x0100);
    put16(4);
    put32(1);
    put32(1);
    // Entries must stand in ascending order of tag, so Orientation comes after ImageWidth. Each
    // one is tag, type, count and a four-byte value.
    put16(0x0112);
    put16(type);
    put32(1);
    // The value lies in the first bytes of the entry's four, whatever its width.
    if (type == 1 || type == 6) {
        tiff += char(orientation & 0xFF);
        tiff += std::string(3, '\0');
    } else if (type == 3 || type == 8) {
        // A big-endian orientation of 6 becomes 00 06 00 00 here, while the four-byte branch below
        // would give 00 00 00 06. A reader that ignores the type would therefore get one of them
        // wrong.
        put16(orientation & 0xFFFF);
        put16(0);
    } else {
        put32(orientation);
    }
    // An offset of zero says that no further directory follows.
    put32(0);
    // The length is given because the prefix ends in two zero bytes, which a plain C string would
    // lose.
    return std::string("Exif\0\0", 6) + tiff;
}

// Cuts a small JPEG either partway through its picture data or, with nothingLeft, just where that
// data would begin, so that the headers are complete but no pixel can be decoded.
bool writeCutShortJpeg(const std::string& path, bool nothingLeft)
{
    if (!writeJpeg(path, 64, 48, JpegColours::Rgb, gradient(255)))
        return false;
    const std::string whole = readBytes(path);
    std::size_t end = whole.size() * 6 / 10;
    if (nothingLeft) {
        // FF DA marks the start of a scan. Two length bytes follow it, which is why at least four
        // bytes must be there.
        const std::size_t scan = whole.find("\xFF\xDA");
        if (scan == std::string::npos || scan + 4 > whole.size())
            return false;
        // The big-endian length counts its own two bytes but not the marker. With three components
        // it is 00 0C, so the cut falls at scan + 2 + 12, on the first byte of compressed data.
        end = scan + 2 + ((std::size_t(uint8_t(whole[scan + 2])) << 8) | uint8_t(whole[scan + 3]));
    }
    return writeBytes(path, whole.substr(0, end));
}

// Fills the rows in memory in PNG's own sample layout and then hands them to libpng together. With
// a palette the samples are colour indexes, one a pixel, and channels is ignored; without one,
// channels must be 1 to 4.
bool writePng(const std::string& path, unsigned width, unsigned height, unsigned channels,
              const SampleFunction& sample, const PngOptions& options)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so the cleanup for a failure in the
    // calls below sits here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    const bool palette = !options.palette.empty();
    // Indexed by the channel count, so entry 0 is only a filler.
    static const int types[5] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                 PNG_COLOR_TYPE_RGB_ALPHA};
    png_set_IHDR(png, info, width, height, options.bits, palette ? PNG_COLOR_TYPE_PALETTE : types[channels],
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its transparency must be set before png_write_info, which writes them out
    // ahead of the image data.
    if (palette) {
        std::vector<png_color> colours(options.palette.size() / 3);
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = {options.palette[3 * i], options.palette[3 * i + 1], options.palette[3 * i + 2]};
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        // The alpha list may be shorter than the palette; PNG treats the colours beyond its end as
        // opaque.
        if (!options.paletteAlpha.empty())
            png_set_tRNS(png, info, options.paletteAlpha.data(),
                         static_cast<int>(options.paletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    const unsigned perPixel = palette ? 1 : channels;
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // The rows start at zero because samples narrower than a byte are merged in with OR.
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes, 0));
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (unsigned c = 0; c < perPixel; ++c) {
                const unsigned v = sample(x, y, c);
                const std::size_t i = static_cast<std::size_t>(x) * perPixel + c;
                if (options.bits == 16) {
                    // PNG stores 16-bit samples with the high byte first, whatever the machine's
                    // order.
                    rows[y][2 * i] = static_cast<png_byte>(v >> 8);
                    rows[y][2 * i + 1] = static_cast<png_byte>(v & 0xFF);
                } else if (options.bits == 8) {
                    rows[y][i] = static_cast<png_byte>(v);
                } else {
                    const std::size_t bit = i * options.bits;
                    // The leftmost pixel takes the highest bits. With 2 bits, sample 5 starts at
                    // bit 10: byte 1, shifted left by 8 - 2 - 2 = 4, so a value of 3 sets 0x30. A
                    // value too wide for the depth would spill into its neighbours.
                    rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - options.bits - bit % 8));
                }
            }
    std::vector<png_bytep> pointers(height);
    for (unsigned y = 0; y < height; ++y)
        pointers[y] = rows[y].data();
    // Given all the rows at once, libpng makes the seven passes of an interlaced picture by
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result counts towards success.
    return std::fclose(file) == 0;
}

// Covers the common case where only the quality matters; the other options keep their defaults.
bool writeJpeg(const std::string& path, unsigned width, unsigned height, JpegColours colours,
               const SampleFunction& sample, int quality)
{
    JpegOptions options;
    options.quality = quality;
    return writeJpeg(path, width, height, colours, sample, options);
}

// Compresses row by row from interleaved samples. The order of the calls is libjpeg's: describe
// the input, take the defaults, override them, start, write extra markers, then the rows.
bool writeJpeg(const std::string& path, unsigned width, unsigned height, JpegColours colours,
               const SampleFunction& sample, const JpegOptions& options)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    const int components = colours == JpegColours::Grey          ? 1
                           : colours == JpegColours::TwoChannels ? 2
                           : colours == JpegColours::Rgb         ? 3
                                                                 : 4;
    info.input_components = components;
    info.in_color_space = colours == JpegColours::Grey          ? JCS_GRAYSCALE
                          : colours == JpegColours::TwoChannels ? JCS_UNKNOWN
                          : colours == JpegColours::Rgb         ? JCS_RGB
                                                                : JCS_CMYK;
    // The defaults depend on the input colour space and overwrite the sampling factors and marker
    // flags, so the space is set before this and the options are applied after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    // libjpeg's defaults turn this marker on for CMYK, so plain CMYK needs it switched off. The
    // sample values are stored alike in both cases; only the marker differs.
    info.write_Adobe_marker = colours == JpegColours::AdobeCmyk;
    // By default the first of three YCbCr components has factors of 2 by 2 against 1 by 1 for the
    // others, which halves the chroma both ways. Equal factors keep it at full size.
    if (options.fullChroma)
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    // Lowering only the vertical factor leaves 2 by 1, so chroma is halved in width but not in
    // height. If fullChroma is set too, the factors are already 1 by 1 and this changes nothing.
    if (options.halfWidthChroma && info.num_components == 3)
        info.comp_info[0].v_samp_factor = 1;
    info.restart_interval = options.restartInterval;
    info.arith_code = options.arithmetic ? TRUE : FALSE;
    // The scan script is built from the components and colour space, so it has to follow the
    // settings above.
    if (options.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // libjpeg accepts extra markers only between the start and the first row.
    if (!options.app1.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(options.app1.data()),
                          static_cast<unsigned>(options.app1.size()));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[x * components + c] = static_cast<JSAMPLE>(sample(x, y, static_cast<unsigned>(c)));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

namespace {

// The manager must stay the first member: libjpeg hands back a pointer to it, and the error
// handler casts that pointer to this struct to reach the jump buffer.
struct JpegDecodeError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Holds the part of the decoding that libjpeg may leave by a jump. The sample vector and the
// decompressor belong to the caller, so the jump skips no destructor here and the caller cleans up
// the same way on success and failure.
bool decodeJpegGuarded(jpeg_decompress_struct& info, JpegDecodeError& error, unsigned reduction,
                       unsigned rows, JpegSamples& decoded)
{
    if (setjmp(error.jump))
        return false;
    jpeg_read_header(&info, TRUE);
    // The component count is known only once the header is read, and the output space must be
    // chosen before decompression starts.
    info.out_color_space = info.num_components == 1   ? JCS_GRAYSCALE
                           : info.num_components == 4 ? JCS_CMYK
                                                      : JCS_RGB;
    info.scale_num = 1;
    // The output size is rounded up: a width of 50 at a reduction of 8 gives 7 pixels.
    info.scale_denom = reduction;
    jpeg_start_decompress(&info);
    decoded.width = info.output_width;
    // Zero rows asks for the full height; a larger number than the picture has is cut down to it.
    decoded.height = rows == 0 ? info.output_height : std::min<unsigned>(rows, info.output_height);
    decoded.components = static_cast<unsigned>(info.output_components);
    const std::size_t rowBytes = std::size_t(decoded.width) * decoded.components;
    decoded.samples.resize(rowBytes * decoded.height);
    while (info.output_scanline < decoded.height) {
        JSAMPROW row = decoded.samples.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Aborting is right even after a partial read, whereas finishing would raise an error while
    // rows remain unread.
    jpeg_abort_decompress(&info);
    return true;
}

} // namespace

// Gives the reference decoding to compare against, or an empty result when the file cannot be
// opened or libjpeg reports an error. Samples already read before an error are dropped.
JpegSamples decodeJpeg(const std::string& path, unsigned reduction, unsigned rows)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    jpeg_decompress_struct info;
    JpegDecodeError error;
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's own handler ends the process; this one jumps back into decodeJpegGuarded, which
    // set the target before its first libjpeg call.
    error.manager.error_exit = [](j_common_ptr common) {
        std::longjmp(reinterpret_cast<JpegDecodeError*>(common->err)->jump, 1);
    };
    // Warnings are silenced and do not fail the decoding. A file cut short in its picture data
    // raises only warnings, so it still gives samples.
    error.manager.emit_message = [](j_common_ptr, int) {};
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    JpegSamples decoded;
    const bool read = decodeJpegGuarded(info, error, reduction, rows, decoded);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return read ? decoded : JpegSamples();
}

// Writes each slice as a directory of its own, LZW compressed, in tiles, separate planes or
// interleaved strips. Samples are of 8, 16 or 32 bits; floating ones are written as four bytes and
// so need 32.
bool writeTiff(const std::string& path, unsigned width, unsigned height, unsigned channels,
               const SampleFunction& sample, const TiffOptions& options)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    const unsigned bytes = static_cast<unsigned>(options.bits) / 8;
    for (unsigned z = 0; z < options.slices; ++z) {
        // Writing a directory leaves libtiff with a blank one, so the tags are set again for every
        // slice.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(channels));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(options.bits));
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT,
                     options.floating        ? SAMPLEFORMAT_IEEEFP
                     : options.signedSamples ? SAMPLEFORMAT_INT
                                             : SAMPLEFORMAT_UINT);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                     options.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, channels >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        // With two or four channels the last one is beyond what the photometric tag covers, so it
        // has to be declared as an extra sample.
        if (channels == 2 || channels == 4) {
            const uint16_t extra[1] = {options.alpha};
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        auto value = [&](unsigned x, unsigned y, unsigned c, unsigned char* to) {
            // The slice number is added so that slices can be told apart: a sample of 10 is stored
            // as 12 in slice 2. An 8-bit result wraps, so 255 becomes 0 in slice 1.
            const unsigned v = sample(x, y, c) + z;
            if (options.floating) {
                const float f = static_cast<float>(v);
                std::memcpy(to, &f, 4);
            } else if (bytes == 4) {
                const uint32_t s = v;
                std::memcpy(to, &s, 4);
            } else if (bytes == 2) {
                const uint16_t s = static_cast<uint16_t>(v);
                std::memcpy(to, &s, 2);
            } else {
                *to = static_cast<unsigned char>(v);
            }
        };
        if (options.tiled) {
            // TIFF requires tile sides to be multiples of 16, so this is the smallest tile and
            // even a small picture has several.
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
            // Separate planes have a tile per channel, of one sample a pixel.
            const unsigned perTile = options.separatePlanes ? 1 : channels;
            std::vector<unsigned char> tile(16 * 16 * perTile * bytes);
            for (unsigned plane = 0; plane < channels / perTile; ++plane)
                for (unsigned ty = 0; ty < height; ty += 16)
                    for (unsigned tx = 0; tx < width; tx += 16) {
                        // Tiles at the right and bottom edges reach past the picture. Clearing
                        // keeps the previous tile's samples out of that padding.
                        std::fill(tile.begin(), tile.end(), 0);
                        for (unsigned y = ty; y < std::min(height, ty + 16); ++y)
                            for (unsigned x = tx; x < std::min(width, tx + 16); ++x)
                                for (unsigned k = 0; k < perTile; ++k)
                                    value(x, y, plane + k,
                                          &tile[(((y - ty) * 16 + (x - tx)) * perTile + k) * bytes]);
                        TIFFWriteTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(plane));
                    }
        } else if (options.separatePlanes) {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4u);
            std::vector<unsigned char> row(width * bytes);
            // One plane is written in full before the next, because compressed strips have to be
            // filled in order.
            for (unsigned c = 0; c < channels; ++c)
                for (unsigned y = 0; y < height; ++y) {
                    for (unsigned x = 0; x < width; ++x)
                        value(x, y, c, &row[x * bytes]);
                    TIFFWriteScanline(tif, row.data(), y, static_cast<uint16_t>(c));
                }
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4u);
            std::vector<unsigned char> row(width * channels * bytes);
            for (unsigned y = 0; y < height; ++y) {
                for (unsigned x = 0; x < width; ++x)
                    for (unsigned c = 0; c < channels; ++c)
                        value(x, y, c, &row[(x * channels + c) * bytes]);
                TIFFWriteScanline(tif, row.data(), y, 0);
            }
        }
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return true;
}

// Takes the lowest byte first: two bytes of 0x1234 give 34 12. The count may be at most 8, the
// width of the value; higher bytes that do not fit are dropped.
std::string littleEndian(unsigned count, uint64_t value)
{
    std::string bytes;
    for (unsigned i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

bool namesInEveryError(const NCore::MessageLog& log, const std::string& path)
{
    const auto errors = log.texts(NCore::MessageLog::Severity::Error);
    // The check for emptiness is needed since all_of accepts an empty list. The 12 is the two
    // quotes and ten characters more, so a message must say at least eleven characters besides the
    // quoted path.
    return !errors.empty() && std::all_of(errors.begin(), errors.end(), [&](const std::string& text) {
        return text.find("\"" + path + "\"") != std::string::npos && text.size() > path.size() + 12;
    });
}

uint64_t floatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

uint64_t doubleBits(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    return bits;
}

namespace {

// Samples of whole bytes in the machine's order, as libtiff takes them; narrower ones bit after bit, the
// first in a byte's highest bits, each row starting at a byte.
void packTiffSample(std::vector<unsigned char>& row, std::size_t index, unsigned bits, uint64_t value)
{
    if (bits % 8 == 0) {
        // Copies the value's first bytes in memory, which are its low ones on a little-endian
        // machine.
        std::memcpy(&row[index * (bits / 8)], &value, bits / 8);
        return;
    }
    for (unsigned b = 0; b < bits; ++b)
        if ((value >> (bits - 1 - b)) & 1) {
            // Only set bits are written, so the row must be zero beforehand. At 12 bits, sample 1
            // starts at bit 12: a value of 0xABC puts A in the low half of byte 1 and BC in byte
            // 2.
            const std::size_t at = index * bits + b;
            row[at / 8] |= static_cast<unsigned char>(0x80u >> (at % 8));
        }
}

} // namespace

// Writes a TIFF from a full description of its tags, in any sample width that packTiffSample can
// lay out. After the first failure no more is written, but the file is still closed.
bool writeTiffPicture(const std::string& path, const TiffPicture& p)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (unsigned page = 0; ok && page < p.pages; ++page) {
        // The pages appear to the sample function as one tall picture: with a height of 10, row 3
        // of page 1 is asked for as y = 13.
        const auto sample = [&](uint32_t x, uint32_t y, unsigned s) {
            return p.sample(x, y + page * p.height, s);
        };
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bits);
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, p.format);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                     p.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        if (p.pages > 1)
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        // Zero leaves the tag out, which is how a picture without an orientation is made.
        if (p.orientation)
            TIFFSetField(tif, TIFFTAG_ORIENTATION, p.orientation);
        // libtiff checks this count against the samples per pixel, so that tag has to be set
        // first.
        if (!p.extraSamples.empty())
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(p.extraSamples.size()),
                         p.extraSamples.data());
        if (!p.colourMap.empty()) {
            // The map holds all reds, then all greens, then all blues. libtiff reads 2 to the
            // power of the bit depth from each part, so 8 bits need 256 entries each, 768 in all.
            const std::size_t entries = p.colourMap.size() / 3;
            TIFFSetField(tif, TIFFTAG_COLORMAP, p.colourMap.data(), p.colourMap.data() + entries,
                         p.colourMap.data() + 2 * entries);
        }
        if (p.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, p.subsampling[0], p.subsampling[1]);
        const unsigned perPixel = p.separatePlanes ? 1 : p.samples;
        const unsigned planes = p.separatePlanes ? p.samples : 1;
        if (p.tiled) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
            const std::size_t tileRow = (16u * perPixel * p.bits + 7) / 8;
            std::vector<unsigned char> tile(tileRow * 16);
            std::vector<unsigned char> row(tileRow);
            for (unsigned plane = 0; plane < planes; ++plane)
                for (uint32_t ty = 0; ty < p.height; ty += 16)
                    for (uint32_t tx = 0; tx < p.width; tx += 16) {
                        std::fill(tile.begin(), tile.end(), 0);
                        for (uint32_t y = ty; y < std::min(p.height, ty + 16); ++y) {
                            // packTiffSample only adds bits, so the previous row's bits must be
                            // cleared first.
                            std::fill(row.begin(), row.end(), 0);
                            for (uint32_t x = tx; x < std::min(p.width, tx + 16); ++x)
                                for (unsigned k = 0; k < perPixel; ++k)
                                    packTiffSample(row, (x - tx) * perPixel + k, p.bits,
                                                   sample(x, y, plane + k));
                            std::memcpy(&tile[(y - ty) * tileRow], row.data(), tileRow);
                        }
                        ok = ok &&
                             TIFFWriteTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(plane)) >= 0;
                    }
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip);
            // Rows are padded to a whole byte: 5 samples of 12 bits are 60 bits and take 8 bytes.
            std::vector<unsigned char> row((static_cast<std::size_t>(p.width) * perPixel * p.bits + 7) / 8);
            for (unsigned plane = 0; plane < planes; ++plane)
                for (uint32_t y = 0; y < p.height; ++y) {
                    std::fill(row.begin(), row.end(), 0);
                    for (uint32_t x = 0; x < p.width; ++x)
                        for (unsigned k = 0; k < perPixel; ++k)
                            packTiffSample(row, x * perPixel + k, p.bits, sample(x, y, plane + k));
                    ok = ok && TIFFWriteScanline(tif, row.data(), y, static_cast<uint16_t>(plane)) >= 0;
                }
        }
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

// Scales samples so that 255 becomes 1.0 and lets OpenEXR choose what to store from the channel
// count, 1 to 4. OpenEXR throws on failure, which is turned into false here.
bool writeExr(const std::string& path, unsigned width, unsigned height, unsigned channels,
              const SampleFunction& sample)
{
    try {
        static const Imf::RgbaChannels kinds[5] = {Imf::WRITE_RGB, Imf::WRITE_Y, Imf::WRITE_YA,
                                                   Imf::WRITE_RGB, Imf::WRITE_RGBA};
        std::vector<Imf::Rgba> pixels(static_cast<std::size_t>(width) * height);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                Imf::Rgba& p = pixels[y * width + x];
                if (channels <= 2) {
                    // Grey is put in all three colours because OpenEXR computes the luminance it
                    // stores from them, and equal parts give the grey value back.
                    p.r = p.g = p.b = static_cast<float>(sample(x, y, 0)) / 255.0f;
                    p.a = channels == 2 ? static_cast<float>(sample(x, y, 1)) / 255.0f : 1.0f;
                } else {
                    p.r = static_cast<float>(sample(x, y, 0)) / 255.0f;
                    p.g = static_cast<float>(sample(x, y, 1)) / 255.0f;
                    p.b = static_cast<float>(sample(x, y, 2)) / 255.0f;
                    p.a = channels == 4 ? static_cast<float>(sample(x, y, 3)) / 255.0f : 1.0f;
                }
            }
        Imf::RgbaOutputFile file(path.c_str(), static_cast<int>(width), static_cast<int>(height),
                                 kinds[channels]);
        // The strides count pixels, not bytes: one to the next column and a width to the next row.
        file.setFrameBuffer(pixels.data(), 1, width);
        file.writePixels(static_cast<int>(height));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Writes the frames in order over a shared screen. A frame's indexes must hold width times height
// entries from top to bottom, even when it is interlaced.
bool writeGif(const std::string& path, int width, int height, int background,
              const std::vector<unsigned char>& globalMap, const std::vector<GifFrame>& frames)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    auto makeMap = [](const std::vector<unsigned char>& colours) -> ColorMapObject* {
        if (colours.empty())
            return nullptr;
        // giflib takes only maps whose size is a power of two. Five colours are 15 bytes, so the
        // count grows from 2 to 4 to 8, and the last three entries are black.
        int count = 2;
        while (count * 3 < static_cast<int>(colours.size()))
            count *= 2;
        ColorMapObject* map = GifMakeMapObject(count, nullptr);
        for (int i = 0; i < count; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * 3;
            map->Colors[i].Red = at < colours.size() ? colours[at] : 0;
            map->Colors[i].Green = at + 1 < colours.size() ? colours[at + 1] : 0;
            map->Colors[i].Blue = at + 2 < colours.size() ? colours[at + 2] : 0;
        }
        return map;
    };
    // The graphics control extension belongs to GIF89a, and the version goes out with the screen
    // description, so it has to be chosen before that.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = makeMap(globalMap);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, background, global) == GIF_OK;
    // giflib keeps a copy of its own, so this one is freed here; a null map is accepted.
    GifFreeMapObject(global);
    for (const auto& frame : frames) {
        // A negative index means no transparent colour. The extension applies to the image that
        // follows, so it must precede the image description.
        if (frame.transparent >= 0) {
            GraphicsControlBlock control{};
            control.TransparentColor = frame.transparent;
            GifByteType bytes[4];
            const size_t length = EGifGCBToExtension(&control, bytes);
            ok = ok &&
                 EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes) == GIF_OK;
        }
        ColorMapObject* local = makeMap(frame.localMap);
        // giflib drops the previous frame's map without freeing it when a frame has none of its own.
        if (!local && gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        ok = ok && EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                                    local) == GIF_OK;
        GifFreeMapObject(local);
        std::vector<int> order;
        if (frame.interlaced) {
            // giflib only records the interlace flag and expects the rows already in stored order.
            // For a height of 8 the four passes give 0, 4, 2, 6, 1, 3, 5, 7.
            const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = starts[pass]; row < frame.height; row += steps[pass])
                    order.push_back(row);
        } else {
            for (int row = 0; row < frame.height; ++row)
                order.push_back(row);
        }
        for (int row : order) {
            // The line is copied because giflib takes a writable pointer and the frame is const.
            std::vector<GifByteType> line(frame.indexes.begin() + row * frame.width,
                                          frame.indexes.begin() + (row + 1) * frame.width);
            ok = ok && EGifPutLine(gif, line.data(), frame.width) == GIF_OK;
        }
    }
    // The close comes first in the test so that it runs, and frees giflib's state, even after an
    // earlier failure.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

namespace {

// The DNG version and the plainest colour a DNG describes: the camera's colours as they are, under D65.
void setDngColours(TIFF* tif)
{
    // libtiff knows that the version tags have four bytes and takes no count for them, unlike the
    // matrix and the neutral below.
    const uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, version);
    const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, matrix);
    TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
    // Equal parts say that white reads the same in all three channels, so no channel needs a gain.
    const float neutral[3] = {1, 1, 1};
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
}

} // namespace

// Writes an uncompressed 16-bit colour filter mosaic with one sample a pixel, then attaches the
// camera settings. The main directory is written twice, since it can name the EXIF directory only
// when that one has a place in the file.
bool writeDng(const std::string& path, const DngOptions& o)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, o.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, o.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // A single strip keeps its byte count inside the directory entry itself, where dngDeclaring
    // can overwrite it.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, o.height);
    // The portrait case changes only the tag: the rows stay as stored, and a reader has to turn
    // the picture a quarter clockwise.
    TIFFSetField(tif, TIFFTAG_ORIENTATION, o.portrait ? ORIENTATION_RIGHTTOP : ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_MAKE, o.make.c_str());
    TIFFSetField(tif, TIFFTAG_MODEL, o.model.c_str());
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, (o.make + " " + o.model).c_str());
    TIFFSetField(tif, TIFFTAG_ARTIST, o.artist.c_str());
    TIFFSetField(tif, TIFFTAG_DATETIME, o.dateTime.c_str());
    const uint16_t repeat[2] = {2, 2};
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    // Red and green on even rows, green and blue on odd ones.
    const uint8_t pattern[4] = {0, 1, 1, 2};
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    setDngColours(tif);
    const uint32_t white[1] = {65535};
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, white);
    std::vector<uint16_t> row(o.width);
    for (unsigned y = 0; y < o.height; ++y) {
        // Values run from 4000 to 53999, below the white level: x = 100 in row 0 gives 4000 +
        // 70000 % 50000 = 24000.
        for (unsigned x = 0; x < o.width; ++x)
            row[x] = static_cast<uint16_t>(4000 + (x * 700 + y * 300) % 50000);
        TIFFWriteScanline(tif, row.data(), y, 0);
    }
    // The main directory must be in the file before the EXIF one is begun, because libtiff works
    // on one directory at a time.
    if (!TIFFWriteDirectory(tif)) {
        TIFFClose(tif);
        return false;
    }
    // The camera settings live in an EXIF directory that the main directory points to.
    if (TIFFCreateEXIFDirectory(tif) == 0) {
        TIFFSetField(tif, EXIFTAG_EXPOSURETIME, o.exposure);
        TIFFSetField(tif, EXIFTAG_FNUMBER, o.fNumber);
        TIFFSetField(tif, EXIFTAG_FOCALLENGTH, o.focal);
        const uint16_t iso[1] = {static_cast<uint16_t>(o.iso)};
        TIFFSetField(tif, EXIFTAG_ISOSPEEDRATINGS, 1, iso);
        uint64_t offset = 0;
        if (TIFFWriteCustomDirectory(tif, &offset)) {
            // Loads the main directory again to add the pointer. Rewriting may move it within the
            // file, so it should be found through the offset in the header.
            TIFFSetDirectory(tif, 0);
            TIFFSetField(tif, TIFFTAG_EXIFIFD, offset);
            TIFFRewriteDirectory(tif);
        }
    }
    TIFFClose(tif);
    return true;
}

// Compresses each tile with libjpeg and stores the result untouched in a square DNG. The side
// should be a multiple of the tile, since only whole tiles are counted: 512 with tiles of 256
// gives four.
bool writeLossyDng(const std::string& path, unsigned side, unsigned tile)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    // Lossy JPEG, of linear colour.
    TIFFSetField(tif, TIFFTAG_COMPRESSION, 34892);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 34892);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
    TIFFSetField(tif, TIFFTAG_MAKE, "Zavrek");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test Camera");
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Zavrek Test Camera");
    setDngColours(tif);
    const uint32_t white[3] = {255, 255, 255};
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, 3, white);
    bool written = true;
    for (unsigned t = 0; t < (side / tile) * (side / tile); ++t) {
        jpeg_compress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        unsigned char* data = nullptr;
        unsigned long size = 0;
        // libjpeg allocates the buffer and settles its address and size only when compression
        // finishes, so they are used after that and the buffer is released with free.
        jpeg_mem_dest(&info, &data, &size);
        info.image_width = info.image_height = tile;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_start_compress(&info, TRUE);
        std::vector<JSAMPLE> row(std::size_t(tile) * 3);
        for (unsigned y = 0; y < tile; ++y) {
            // Runs over samples rather than pixels, so the three colours differ. Adding the tile
            // number shifts the noise, which keeps the tiles from being identical.
            for (unsigned x = 0; x < tile * 3; ++x)
                row[x] = static_cast<JSAMPLE>(incompressible(x + t, y, 0));
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        // A raw write bypasses libtiff's codecs, so the bytes must already be in the compression
        // the tag declares.
        written = written && TIFFWriteRawTile(tif, t, data, tmsize_t(size)) >= 0;
        std::free(data);
        jpeg_destroy_compress(&info);
    }
    // The directory is written even after a tile has failed, and either failure makes the result
    // false.
    written = TIFFWriteDirectory(tif) && written;
    TIFFClose(tif);
    return written;
}

// Changes what the first directory says about the size and compression and leaves the pixel data
// alone, so a small file can claim to be a huge one. The bytes must be a little-endian TIFF with
// one strip, such as writeDng makes on a little-endian machine.
std::string dngDeclaring(std::string bytes, uint32_t width, uint32_t height, uint16_t compression)
{
    const auto read16 = [&](std::size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
    };
    const auto write = [&](std::size_t at, uint16_t type, uint32_t value) {
        // Type 3 is a 16-bit value, so only two bytes are replaced. A number above 65535 loses its
        // high bits in such an entry: 70000 would be declared as 4464.
        for (int k = 0; k < (type == 3 ? 2 : 4); ++k)
            bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
    };
    // Bytes 4 to 7 of the header hold the directory's offset, read here as two halves.
    const std::size_t directory = read16(4) | read16(6) << 16;
    for (uint32_t i = 0, entries = read16(directory); i < entries; ++i) {
        // Two bytes of entry count come first, then entries of 12 bytes with the value at byte 8.
        // Entry 2 therefore starts 26 bytes into the directory.
        const std::size_t entry = directory + 2 + 12 * i;
        const uint32_t tag = read16(entry);
        const auto type = static_cast<uint16_t>(read16(entry + 2));
        // Tags 256 and 257 are the width and height, 278 the rows per strip, 279 the strip's byte
        // count and 259 the compression. The rows per strip follow the height so that the picture
        // still declares one strip.
        if (tag == 256)
            write(entry + 8, type, width);
        else if (tag == 257 || tag == 278)
            write(entry + 8, type, height);
        else if (tag == 279)
            write(entry + 8, type, width * height * 2);
        else if (tag == 259)
            write(entry + 8, type, compression);
    }
    return bytes;
}

} // namespace ZavrekTest
