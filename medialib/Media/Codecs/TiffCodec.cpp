#include "Media/Codecs/TiffCodec.h"

#include "Core/OneShotRun.h"
#include "Media/Codecs/Orientation.h"
#include "Media/Codecs/RowStrips.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace NMedia {

namespace {

// Slices beyond this many are not read: a chain of thousands of tiny directories is no picture.
constexpr uint32_t maxSlices = 4096;

// The library's messages of one step are kept in place: its handlers are called from C, where nothing may
// be thrown, so they allocate nothing.
using TiffText = char[256];

struct TiffMessages
{
    // The name the file was opened by, which the library gives as the module of some of its messages.
    std::string name;
    // The first and the last error and the first warning since the step began.
    TiffText error = {};
    TiffText lastError = {};
    TiffText warning = {};
    // Errors reported so far: one during a read makes the picture damaged, whatever the call answered.
    int errors = 0;

    // The library also reports errors it goes on from (a tag it does not know, a later directory it cannot
    // read), so each step that can fail keeps the reasons of its own.
    void beginStep()
    {
        error[0] = '\0';
        lastError[0] = '\0';
        warning[0] = '\0';
    }
    // Why the step failed. Opening the file or a directory ends at the error that stops it, the last one; a
    // decode is stopped at its first. Where the library gave no error, its first warning (a fax strip that
    // ends before its first line only warns), or else the reader's own words.
    std::string reason(bool opening, const std::string& otherwise) const
    {
        const char* text = opening ? lastError : error;
        return text[0] ? text : warning[0] ? warning : otherwise;
    }
};

// zlib gives no reason where its data ends before the picture does, and libtiff's deflate and PixarLog
// decoders then pass on its empty one (PixarLog printed as "(null)"); an end so early is the reason.
void nameZlibsSilence(char* text, std::size_t size, const char* format)
{
    if (std::strcmp(format, "ZLib error: %s") == 0 &&
        (std::strcmp(text, "ZLib error: ") == 0 || std::strcmp(text, "ZLib error: (null)") == 0))
        std::snprintf(text, size, "ZLib error: the compressed data ends early");
}

void keep(TiffText& to, const TiffMessages& messages, const char* module, const char* format, va_list args)
{
    char text[200];
    std::vsnprintf(text, sizeof text, format, args);
    nameZlibsSilence(text, sizeof text, format);
    // The refusal names the file already, and some messages begin with their module.
    const std::size_t length = module ? std::strlen(module) : 0;
    const bool named = length > 0 && messages.name != module &&
                       !(std::strncmp(text, module, length) == 0 && text[length] == ':');
    std::snprintf(to, sizeof to, "%s%s%s", named ? module : "", named ? ": " : "", text);
}

int onError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* messages = static_cast<TiffMessages*>(user);
    ++messages->errors;
    va_list copy;
    va_copy(copy, args);
    if (!messages->error[0])
        keep(messages->error, *messages, module, format, copy);
    va_end(copy);
    keep(messages->lastError, *messages, module, format, args);
    return 1;
}

int onWarning(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* messages = static_cast<TiffMessages*>(user);
    if (!messages->warning[0])
        keep(messages->warning, *messages, module, format, args);
    return 1;
}

// A write libtiff could not make: the system's reason goes with the file (libtiff writes past it, on its
// descriptor), the library's own text into the log.
bool tiffWriteFailed(NCore::AtomicFile& file, int error, const TiffMessages& messages, NCore::MessageLog* log)
{
    if (error)
        file.failedWith(error);
    NCore::reportError(log, std::string("the TIFF file cannot be written") +
                                (messages.error[0] ? std::string(": ") + messages.error : std::string()));
    return false;
}

struct TiffDeleter
{
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffDeleter>;

TiffHandle openTiff(const char* path, const char* mode, TiffMessages& messages)
{
    messages.name = path;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &messages);
    // No single allocation of the library may exceed what a capped picture needs.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(1) << 31);
    TIFF* tif = TIFFOpenExt(path, mode, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tif);
}

// How the samples of a pixel make its colour.
enum class TiffKind {
    Grey,
    Rgb,
    Palette,
    // Cyan, magenta, yellow and black inks.
    Cmyk,
    // CIE L*a*b*, of a D50 white.
    Lab,
    // Whatever libtiff's RGBA interface reads.
    Library
};

enum class TiffAlpha { None, Associated, Unassociated, Unspecified };

// How the samples of a directory are read.
struct Layout
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t inkSet = INKSET_CMYK;
    bool tiled = false;
    TiffKind kind = TiffKind::Library;
    TiffAlpha alpha = TiffAlpha::None;
    // The samples of a pixel that make its colour; the alpha sample, where there is one, follows them.
    unsigned colourSamples = 1;
    unsigned channels = 0;
    // Grey or RGB of unsigned 8-, 16- or 32-bit or of 32-bit floating-point samples, spread onto the
    // planes as they are read; every other layout read sample by sample is converted pixel by pixel.
    bool plain = false;

    bool hasAlpha() const { return alpha != TiffAlpha::None; }
    bool separate() const { return planar == PLANARCONFIG_SEPARATE; }
    // The samples read of each pixel: the colour ones and alpha.
    unsigned usedSamples() const { return colourSamples + (hasAlpha() ? 1 : 0); }
    bool sameAs(const Layout& other) const
    {
        return width == other.width && height == other.height && samples == other.samples &&
               bits == other.bits && format == other.format && photometric == other.photometric &&
               planar == other.planar && tiled == other.tiled && orientation == other.orientation &&
               inkSet == other.inkSet;
    }
};

constexpr uint16_t maxSamplesPerPixel = 16;

// Tiles wider or higher than this much beyond the picture hold nothing of it; up to it, the tile sizes that
// writers use for any picture (256, 512, 1024) are read.
constexpr uint32_t tileMargin = 1024;

// A tile is decoded whole into a buffer of its own, so its size is checked before anything is allocated for
// it: at most the picture rounded up to the tile grid's steps of 16, or the margin, on each side, no more
// pixels than a picture may have, and no more bytes than the largest picture buffer (four float channels).
bool tilesFit(TIFF* tif, const Layout& layout)
{
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth) ||
        !TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight) || tileWidth == 0 || tileHeight == 0)
        return false;
    auto bound = [](uint32_t side) {
        return std::max<uint64_t>((uint64_t(side) + 15) / 16 * 16, tileMargin);
    };
    const uint64_t limit = DecodedImage::pixelLimit();
    return tileWidth <= bound(layout.width) && tileHeight <= bound(layout.height) &&
           uint64_t(tileWidth) * tileHeight <= limit && TIFFTileSize64(tif) <= limit * 4 * sizeof(float);
}

// Which of the layouts read sample by sample the directory has, if any.
TiffKind kindOf(TIFF* tif, const Layout& layout)
{
    const bool unsignedSamples =
        layout.format == SAMPLEFORMAT_UINT && (layout.bits <= 16 || layout.bits == 32);
    const bool signedSamples = layout.format == SAMPLEFORMAT_INT && (layout.bits == 16 || layout.bits == 32);
    const bool real = layout.format == SAMPLEFORMAT_IEEEFP && (layout.bits == 32 || layout.bits == 64);
    const bool numbers = unsignedSamples || signedSamples || real;
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        return numbers ? TiffKind::Grey : TiffKind::Library;
    case PHOTOMETRIC_RGB:
        return numbers && layout.samples >= 3 ? TiffKind::Rgb : TiffKind::Library;
    case PHOTOMETRIC_PALETTE: {
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        const bool map = TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue;
        return map && layout.format == SAMPLEFORMAT_UINT && layout.bits <= 16 ? TiffKind::Palette
                                                                              : TiffKind::Library;
    }
    case PHOTOMETRIC_SEPARATED:
        return layout.inkSet == INKSET_CMYK && layout.samples >= 4 && layout.bits <= 16 &&
                       layout.format == SAMPLEFORMAT_UINT
                   ? TiffKind::Cmyk
                   : TiffKind::Library;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
        return layout.samples >= 3 && (layout.bits == 8 || layout.bits == 16) &&
                       layout.format == SAMPLEFORMAT_UINT
                   ? TiffKind::Lab
                   : TiffKind::Library;
    default:
        return TiffKind::Library;
    }
}

// The layout of the current directory; false, with the reason, for one that holds no picture to read.
bool describe(TIFF* tif, Layout& layout, std::string& reason)
{
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height)) {
        reason = "the picture's width or height is missing";
        return false;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &layout.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &layout.planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &layout.orientation);
    if (layout.orientation < ORIENTATION_TOPLEFT || layout.orientation > ORIENTATION_LEFTBOT)
        layout.orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &layout.inkSet);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout.photometric))
        layout.photometric = layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    layout.tiled = TIFFIsTiled(tif) != 0;
    // A pixel keeps at most four channels, but a row is read with all of its samples: a file that declares
    // thousands of samples a pixel would need rows of gigabytes for a picture of a few pixels.
    if (layout.samples == 0 || layout.samples > maxSamplesPerPixel) {
        reason = "it declares " + std::to_string(layout.samples) + " samples a pixel";
        return false;
    }
    if (layout.bits == 0 || layout.bits > 64) {
        reason = "it declares " + std::to_string(layout.bits) + " bits a sample";
        return false;
    }
    if (layout.width == 0 || layout.height == 0) {
        reason = "its picture has no pixels";
        return false;
    }
    if (layout.tiled && !tilesFit(tif, layout)) {
        reason = "its tiles do not fit its picture";
        return false;
    }
    layout.kind = kindOf(tif, layout);
    const bool grey =
        layout.photometric == PHOTOMETRIC_MINISBLACK || layout.photometric == PHOTOMETRIC_MINISWHITE;
    switch (layout.kind) {
    case TiffKind::Grey:
    case TiffKind::Palette:
        layout.colourSamples = 1;
        break;
    case TiffKind::Cmyk:
        layout.colourSamples = 4;
        break;
    default:
        layout.colourSamples = grey ? 1 : 3;
        break;
    }
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    layout.alpha = TiffAlpha::None;
    if (layout.samples > layout.colourSamples &&
        TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra) {
        if (extra[0] == EXTRASAMPLE_ASSOCALPHA)
            layout.alpha = TiffAlpha::Associated;
        else if (extra[0] == EXTRASAMPLE_UNASSALPHA)
            layout.alpha = TiffAlpha::Unassociated;
        else if (extra[0] == EXTRASAMPLE_UNSPECIFIED)
            layout.alpha = TiffAlpha::Unspecified;
    }
    const bool greyChannels = layout.kind == TiffKind::Grey || (layout.kind == TiffKind::Library && grey);
    layout.channels = (greyChannels ? 1 : 3) + (layout.hasAlpha() ? 1 : 0);
    layout.plain = (layout.kind == TiffKind::Grey || layout.kind == TiffKind::Rgb) &&
                   ((layout.format == SAMPLEFORMAT_UINT &&
                     (layout.bits == 8 || layout.bits == 16 || layout.bits == 32)) ||
                    (layout.format == SAMPLEFORMAT_IEEEFP && layout.bits == 32));
    return true;
}

// The directories that read as slices: the first and every one after it of the same layout.
uint32_t countSlices(TIFF* tif, const Layout& first)
{
    uint32_t slices = 1;
    std::string reason;
    while (slices < maxSlices && TIFFReadDirectory(tif)) {
        Layout next;
        if (!describe(tif, next, reason) || !next.sameAs(first))
            break;
        ++slices;
    }
    return slices;
}

template <class Sample>
void storeSamples(DecodedImage& image, const Layout& layout, uint32_t y, uint32_t z, const Sample* samples,
                  unsigned stride, unsigned firstChannel, float factor)
{
    const std::size_t offset = static_cast<std::size_t>(y) * layout.width;
    const unsigned count = stride == 1 ? 1 : layout.channels;
    for (unsigned c = 0; c < count; ++c) {
        float* to = image.plane(firstChannel + c, z) + offset;
        for (uint32_t x = 0; x < layout.width; ++x)
            to[x] = static_cast<float>(samples[static_cast<std::size_t>(x) * stride + c]) * factor;
    }
}

// A row of plain samples, stride a pixel, into the planes from firstChannel on (one channel for a stride of
// 1, the separate planes' case).
void storeBuffer(DecodedImage& image, const Layout& layout, uint32_t y, uint32_t z, const unsigned char* data,
                 unsigned stride, unsigned firstChannel)
{
    image.rowArrives(y, z);
    if (layout.format == SAMPLEFORMAT_IEEEFP) {
        storeSamples(image, layout, y, z, reinterpret_cast<const float*>(data), stride, firstChannel, 1.0f);
        return;
    }
    if (layout.bits == 32) {
        // In double precision, so that the largest sample comes to 255 exactly.
        const auto* samples = reinterpret_cast<const uint32_t*>(data);
        const std::size_t offset = static_cast<std::size_t>(y) * layout.width;
        const unsigned count = stride == 1 ? 1 : layout.channels;
        for (unsigned c = 0; c < count; ++c) {
            float* to = image.plane(firstChannel + c, z) + offset;
            for (uint32_t x = 0; x < layout.width; ++x)
                to[x] = static_cast<float>(samples[static_cast<std::size_t>(x) * stride + c] *
                                           (255.0 / 4294967295.0));
        }
        return;
    }
    // Integer samples take the vectorised spreading, which skips a factor of 1 (the same values).
    const unsigned count = stride == 1 ? 1 : layout.channels;
    float* first = image.plane(firstChannel, z) + static_cast<std::size_t>(y) * layout.width;
    const std::size_t step = image.planeSize() * image.depth();
    if (layout.bits == 16)
        spreadSamples(reinterpret_cast<const uint16_t*>(data), stride, count, layout.width, 255.0f / 65535.0f,
                      first, step);
    else
        spreadSamples(data, stride, count, layout.width, 1.0f, first, step);
}

// Row y of a plane of samples (every sample of a pixel where the planes are not separate) as the library
// decodes it.
using TiffRow = std::function<void(uint32_t y, unsigned char* samples)>;

// The rows of one sample plane (0 where the planes are not separate) from tiles, a band of tiles at a time.
bool readTileRows(TIFF* tif, const Layout& layout, uint16_t plane, const TiffRow& row)
{
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    if (tileWidth == 0 || tileHeight == 0)
        return false;
    const unsigned perPixel = layout.separate() ? 1 : layout.samples;
    // Each row starts at a byte, in a tile as in the picture.
    const std::size_t tileRowBytes = (static_cast<std::size_t>(tileWidth) * perPixel * layout.bits + 7) / 8;
    const std::size_t rowBytes = (static_cast<std::size_t>(layout.width) * perPixel * layout.bits + 7) / 8;
    const auto tileBytes = static_cast<std::size_t>(TIFFTileSize64(tif));
    if (tileBytes < tileRowBytes * tileHeight)
        return false;
    const uint64_t pixelBits = uint64_t(perPixel) * layout.bits;
    // Tiles whose rows begin at a byte of the picture's rows give every byte of a band's rows; those of other
    // widths share bytes and are added bit by bit to a band cleared first.
    const bool bitByBit = pixelBits % 8 != 0 && uint64_t(tileWidth) * pixelBits % 8 != 0;
    // Not cleared: a tile, and a band of tiles of the picture's width, can be as large as the picture, and a
    // file cut short makes resident only what its tiles hold.
    std::unique_ptr<unsigned char[]> tile(new unsigned char[tileBytes]);
    std::unique_ptr<unsigned char[]> band(new unsigned char[rowBytes * tileHeight]);
    for (uint32_t ty = 0; ty < layout.height; ty += tileHeight) {
        const uint32_t rows = std::min(tileHeight, layout.height - ty);
        for (uint32_t tx = 0; tx < layout.width; tx += tileWidth) {
            if (TIFFReadTile(tif, tile.get(), tx, ty, 0, plane) < 0)
                return false;
            if (bitByBit && tx == 0)
                std::memset(band.get(), 0, rowBytes * rows);
            const uint32_t columns = std::min(tileWidth, layout.width - tx);
            for (uint32_t r = 0; r < rows; ++r) {
                const unsigned char* from = tile.get() + static_cast<std::size_t>(r) * tileRowBytes;
                unsigned char* to = band.get() + r * rowBytes;
                if (pixelBits % 8 == 0) {
                    std::memcpy(to + tx * pixelBits / 8, from, columns * pixelBits / 8);
                    continue;
                }
                // Pixels narrower than a byte: tiles of a whole number of bytes a row (as wide as a multiple
                // of 16, as writers make them) begin at a byte of the picture's row, and the bits that a last
                // tile's row holds past the picture's width fall past it in the band's row too.
                if (uint64_t(tileWidth) * pixelBits % 8 == 0) {
                    std::memcpy(to + tx * pixelBits / 8, from, (columns * pixelBits + 7) / 8);
                    continue;
                }
                // Tiles of other widths, bit by bit.
                for (uint64_t bit = 0; bit < columns * pixelBits; ++bit) {
                    const uint64_t at = uint64_t(tx) * pixelBits + bit;
                    if ((from[bit / 8] >> (7 - bit % 8)) & 1)
                        to[at / 8] |= static_cast<unsigned char>(0x80u >> (at % 8));
                }
            }
        }
        for (uint32_t r = 0; r < rows; ++r)
            row(ty + r, band.get() + r * rowBytes);
    }
    return true;
}

// The rows of one sample plane (0 where the planes are not separate) from strips, in order.
bool readStripRows(TIFF* tif, const Layout& layout, uint16_t plane, const TiffRow& row)
{
    const unsigned perPixel = layout.separate() ? 1 : layout.samples;
    const auto size = static_cast<std::size_t>(TIFFScanlineSize64(tif));
    if (size < (static_cast<std::size_t>(layout.width) * perPixel * layout.bits + 7) / 8)
        return false;
    // Not cleared: a row of a wide picture cut short stays untouched past what the file holds.
    std::unique_ptr<unsigned char[]> line(new unsigned char[size]);
    for (uint32_t y = 0; y < layout.height; ++y) {
        if (TIFFReadScanline(tif, line.get(), y, plane) < 0)
            return false;
        row(y, line.get());
    }
    return true;
}

bool readRows(TIFF* tif, const Layout& layout, uint16_t plane, const TiffRow& row)
{
    return layout.tiled ? readTileRows(tif, layout, plane, row) : readStripRows(tif, layout, plane, row);
}

// The rows of strips whose samples of a pixel lie together, stored on a helper thread while the library
// decodes the next ones.
bool readStripsBeside(TIFF* tif, const Layout& layout, const DecodedStrips::Store& store)
{
    const auto rowBytes = static_cast<std::size_t>(TIFFScanlineSize64(tif));
    const std::size_t samples = static_cast<std::size_t>(layout.width) * layout.samples;
    if (rowBytes < (samples * layout.bits + 7) / 8)
        return false;
    // The work of storing a row goes by its samples: a row of samples narrower than a byte gets the room of
    // a byte a sample, so that its strips are as many, and a helper thread as worth it, as for 8 bits.
    DecodedStrips strips(layout.height, std::max(rowBytes, samples), store);
    uint32_t first = 0;
    uint32_t count = 0;
    while (unsigned char* strip = strips.next(first, count))
        for (uint32_t i = 0; i < count; ++i)
            if (TIFFReadScanline(tif, strip + i * strips.rowBytes(), first + i, 0) < 0)
                return false;
    strips.finish();
    return true;
}

bool readPlain(TIFF* tif, const Layout& layout, DecodedImage& image, uint32_t z)
{
    if (!layout.tiled && !layout.separate())
        return readStripsBeside(tif, layout, [&](uint32_t y, unsigned char* samples) {
            storeBuffer(image, layout, y, z, samples, layout.samples, 0);
        });
    if (!layout.separate())
        return readRows(tif, layout, 0, [&](uint32_t y, unsigned char* samples) {
            storeBuffer(image, layout, y, z, samples, layout.samples, 0);
        });
    for (unsigned c = 0; c < layout.channels; ++c)
        if (!readRows(tif, layout, static_cast<uint16_t>(c), [&](uint32_t y, unsigned char* samples) {
                storeBuffer(image, layout, y, z, samples, 1, c);
            }))
            return false;
    return true;
}

// Samples of whole bytes in the machine's order, as the library gives them, as numbers.
template <class Sample> void unpackWholeSamples(const unsigned char* row, std::size_t count, double* values)
{
    for (std::size_t i = 0; i < count; ++i) {
        Sample v{};
        std::memcpy(&v, row + i * sizeof(Sample), sizeof(Sample));
        values[i] = static_cast<double>(v);
    }
}

// Sample k of a byte of samples of 1, 2, 4 or 8 bits, the first in its highest bits.
template <unsigned Bits> constexpr unsigned sampleInByte(unsigned byte, unsigned k)
{
    return (byte >> (8 - Bits * (k + 1))) & ((1u << Bits) - 1);
}

// The samples that a byte holds as numbers, for every byte: rows of narrow samples are unpacked a byte at a
// time.
template <unsigned Bits> struct ByteSamples
{
    static constexpr unsigned perByte = 8 / Bits;
    double values[256][perByte];

    ByteSamples()
    {
        for (unsigned byte = 0; byte < 256; ++byte)
            for (unsigned k = 0; k < perByte; ++k)
                values[byte][k] = sampleInByte<Bits>(byte, k);
    }
};

template <unsigned Bits> void unpackNarrowSamples(const unsigned char* row, std::size_t count, double* values)
{
    static const ByteSamples<Bits> table;
    constexpr unsigned perByte = ByteSamples<Bits>::perByte;
    const std::size_t whole = count / perByte;
    for (std::size_t i = 0; i < whole; ++i)
        std::memcpy(values + i * perByte, table.values[row[i]], sizeof table.values[0]);
    for (std::size_t k = 0; k < count - whole * perByte; ++k)
        values[whole * perByte + k] = table.values[row[whole]][k];
}

// count samples from the start of a row of samples as numbers: unsigned ones of 1 to 16 and of 32 bits,
// signed ones of 16 and 32 bits, floating-point ones of 32 and 64 bits.
void unpackTiffSamples(const unsigned char* row, const Layout& layout, std::size_t count, double* values)
{
    const unsigned bits = layout.bits;
    if (layout.format == SAMPLEFORMAT_IEEEFP)
        return bits == 64 ? unpackWholeSamples<double>(row, count, values)
                          : unpackWholeSamples<float>(row, count, values);
    if (layout.format == SAMPLEFORMAT_INT)
        return bits == 32 ? unpackWholeSamples<int32_t>(row, count, values)
                          : unpackWholeSamples<int16_t>(row, count, values);
    if (bits == 8)
        return unpackWholeSamples<uint8_t>(row, count, values);
    if (bits == 16)
        return unpackWholeSamples<uint16_t>(row, count, values);
    if (bits == 32)
        return unpackWholeSamples<uint32_t>(row, count, values);
    if (bits == 1)
        return unpackNarrowSamples<1>(row, count, values);
    if (bits == 2)
        return unpackNarrowSamples<2>(row, count, values);
    if (bits == 4)
        return unpackNarrowSamples<4>(row, count, values);
    // Samples of other widths follow each other bit by bit, the first in a byte's highest bits.
    for (std::size_t i = 0; i < count; ++i) {
        const uint64_t first = uint64_t(i) * bits;
        uint32_t v = 0;
        for (unsigned b = 0; b < bits; ++b) {
            const uint64_t at = first + b;
            v = v << 1 | ((row[at / 8] >> (7 - at % 8)) & 1u);
        }
        values[i] = v;
    }
}

// CIE L*a*b* of a D50 white to sRGB values on the 8-bit scale: through XYZ, adapted to the D65 white of
// sRGB by the Bradford transform, and clipped to the sRGB gamut.
void labToSrgb(double l, double a, double b, float* rgb)
{
    auto inverse = [](double t) {
        constexpr double delta = 6.0 / 29.0;
        return t > delta ? t * t * t : 3.0 * delta * delta * (t - 4.0 / 29.0);
    };
    const double fy = (l + 16.0) / 116.0;
    const double x = 0.9642 * inverse(fy + a / 500.0);
    const double y = 1.0 * inverse(fy);
    const double z = 0.8249 * inverse(fy - b / 200.0);
    const double linear[3] = {3.1338561 * x - 1.6168667 * y - 0.4906146 * z,
                              -0.9787684 * x + 1.9161415 * y + 0.0334540 * z,
                              0.0719453 * x - 0.2289914 * y + 1.4052427 * z};
    for (unsigned c = 0; c < 3; ++c) {
        const double v = std::clamp(linear[c], 0.0, 1.0);
        const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
        rgb[c] = static_cast<float>(encoded * 255.0);
    }
}

// The colour (and alpha) of a pixel from its samples as numbers, on the 8-bit scale.
class TiffPixels
{
public:
    bool prepare(TIFF* tif, const Layout& layout)
    {
        m_layout = &layout;
        const double range = std::ldexp(1.0, layout.bits) - 1.0;
        if (layout.format == SAMPLEFORMAT_IEEEFP) {
            m_scale = 1.0;
        } else if (layout.format == SAMPLEFORMAT_INT) {
            // The declared range from its lowest (black) to its highest value.
            m_offset = std::ldexp(1.0, layout.bits - 1);
            m_scale = 255.0 / range;
        } else {
            m_scale = 255.0 / range;
        }
        if (layout.kind != TiffKind::Palette)
            return true;
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
            return false;
        const std::size_t entries = std::size_t(1) << layout.bits;
        // Some writers put 8-bit entries in the 16-bit map.
        bool narrow = true;
        for (std::size_t i = 0; i < entries && narrow; ++i)
            narrow = red[i] < 256 && green[i] < 256 && blue[i] < 256;
        const float factor = narrow ? 1.0f : 255.0f / 65535.0f;
        m_map.resize(entries * 3);
        for (std::size_t i = 0; i < entries; ++i) {
            m_map[3 * i] = red[i] * factor;
            m_map[3 * i + 1] = green[i] * factor;
            m_map[3 * i + 2] = blue[i] * factor;
        }
        return true;
    }

    // The used samples of a pixel to its channels.
    void convert(const double* samples, float* out) const
    {
        const Layout& layout = *m_layout;
        const unsigned colours = layout.colourSamples;
        float alpha = 255.0f;
        if (layout.hasAlpha()) {
            alpha = level(samples[colours]);
            out[layout.channels - 1] = alpha;
        }
        switch (layout.kind) {
        case TiffKind::Grey:
        case TiffKind::Rgb:
            for (unsigned c = 0; c < colours; ++c) {
                float v = level(samples[c]);
                if (layout.alpha == TiffAlpha::Associated)
                    v = unpremultiplied(v, alpha);
                if (layout.photometric == PHOTOMETRIC_MINISWHITE && layout.format != SAMPLEFORMAT_IEEEFP)
                    v = 255.0f - v;
                out[c] = v;
            }
            break;
        case TiffKind::Palette: {
            const double last = static_cast<double>(m_map.size() / 3 - 1);
            const auto index = static_cast<std::size_t>(std::clamp(samples[0], 0.0, last));
            out[0] = m_map[3 * index];
            out[1] = m_map[3 * index + 1];
            out[2] = m_map[3 * index + 2];
            break;
        }
        case TiffKind::Cmyk: {
            const float white = (255.0f - level(samples[3])) / 255.0f;
            for (unsigned c = 0; c < 3; ++c)
                out[c] = (255.0f - level(samples[c])) * white;
            break;
        }
        case TiffKind::Lab: {
            const double full = layout.bits == 16 ? 65535.0 : 255.0;
            const double l = samples[0] * 100.0 / full;
            double a = samples[1];
            double b = samples[2];
            if (layout.photometric == PHOTOMETRIC_CIELAB) {
                // a* and b* are signed whatever the sample format says; of 16 bits, in steps of 1/256.
                const double wrap = full + 1.0;
                const double step = layout.bits == 16 ? 256.0 : 1.0;
                a = (a >= wrap / 2 ? a - wrap : a) / step;
                b = (b >= wrap / 2 ? b - wrap : b) / step;
            } else {
                // ICC's encoding: unsigned, with 0 in the middle of the range.
                a = a * 255.0 / full - 128.0;
                b = b * 255.0 / full - 128.0;
            }
            labToSrgb(l, a, b, out);
            break;
        }
        case TiffKind::Library:
            break;
        }
    }

private:
    float level(double sample) const { return static_cast<float>((sample + m_offset) * m_scale); }
    static float unpremultiplied(float colour, float alpha)
    {
        if (alpha <= 0.0f || alpha >= 255.0f)
            return colour;
        return std::min(255.0f, colour * 255.0f / alpha);
    }

    const Layout* m_layout = nullptr;
    double m_offset = 0.0;
    double m_scale = 1.0;
    std::vector<float> m_map;
};

// Pictures of at least this many values are written past the caches.
constexpr std::size_t streamedFloats = std::size_t(1) << 23;

// The channels of a pixel of one sample of 1, 2, 4 or 8 bits (grey, a palette index) depend on that sample
// alone: the conversion's result for each value it can take, for each byte of such samples, copied whole.
template <unsigned Bits> class ByteLevels
{
public:
    static constexpr unsigned perByte = 8 / Bits;

    ByteLevels(const TiffPixels& pixels, unsigned channels) : m_levels(std::size_t(channels) * 256)
    {
        float levels[1u << Bits][4] = {};
        for (unsigned v = 0; v < (1u << Bits); ++v) {
            const double sample = v;
            pixels.convert(&sample, levels[v]);
        }
        for (unsigned c = 0; c < channels; ++c)
            for (unsigned byte = 0; byte < 256; ++byte)
                for (unsigned k = 0; k < perByte; ++k)
                    m_levels[c * 256 + byte][k] = levels[sampleInByte<Bits>(byte, k)][c];
    }

    // Channel c of a row of width pixels from its bytes. A row of a large picture is written past the
    // caches: its buffer is far larger than they are, so what a store would read in first is only evicted
    // again unused.
    void store(const unsigned char* row, std::size_t width, unsigned c, float* to, bool streamed) const
    {
        const std::array<float, perByte>* levels = m_levels.data() + std::size_t(c) * 256;
        const std::size_t whole = width / perByte;
#ifdef __SSE2__
        if constexpr (perByte % 4 == 0) {
            if (streamed && reinterpret_cast<uintptr_t>(to) % 16 == 0) {
                for (std::size_t i = 0; i < whole; ++i)
                    for (unsigned k = 0; k < perByte; k += 4)
                        _mm_stream_ps(to + i * perByte + k, _mm_loadu_ps(levels[row[i]].data() + k));
                // Streamed stores are not ordered with later ones, and another thread reads the row next.
                _mm_sfence();
                for (std::size_t k = 0; k < width - whole * perByte; ++k)
                    to[whole * perByte + k] = levels[row[whole]][k];
                return;
            }
        }
#else
        (void)streamed;
#endif
        for (std::size_t i = 0; i < whole; ++i)
            std::memcpy(to + i * perByte, levels[row[i]].data(), sizeof(float) * perByte);
        for (std::size_t k = 0; k < width - whole * perByte; ++k)
            to[whole * perByte + k] = levels[row[whole]][k];
    }

private:
    std::vector<std::array<float, perByte>> m_levels;
};

template <unsigned Bits>
bool readLookedUp(TIFF* tif, const Layout& layout, const TiffPixels& pixels, DecodedImage& image, uint32_t z)
{
    const ByteLevels<Bits> levels(pixels, layout.channels);
    const std::size_t width = layout.width;
    const bool streamed = image.planeSize() * image.depth() * layout.channels >= streamedFloats;
    const auto store = [&](uint32_t y, unsigned char* samples) {
        image.rowArrives(y, z);
        for (unsigned c = 0; c < layout.channels; ++c)
            levels.store(samples, width, c, image.plane(c, z) + y * width, streamed);
    };
    return layout.tiled ? readRows(tif, layout, 0, store) : readStripsBeside(tif, layout, store);
}

// Every layout read sample by sample but the plain ones: each pixel's samples as numbers, converted to its
// channels. Separate planes are read a plane at a time, into the picture's own planes where it has one for
// the sample and into planes of their own beyond, and converted once all are read.
bool readConverted(TIFF* tif, const Layout& layout, DecodedImage& image, uint32_t z)
{
    TiffPixels pixels;
    if (!pixels.prepare(tif, layout))
        return false;
    if (layout.samples == 1) {
        switch (layout.bits) {
        case 1:
            return readLookedUp<1>(tif, layout, pixels, image, z);
        case 2:
            return readLookedUp<2>(tif, layout, pixels, image, z);
        case 4:
            return readLookedUp<4>(tif, layout, pixels, image, z);
        case 8:
            return readLookedUp<8>(tif, layout, pixels, image, z);
        default:
            break;
        }
    }
    const unsigned used = layout.usedSamples();
    const unsigned channels = layout.channels;
    const std::size_t width = layout.width;
    float out[4] = {};
    if (!layout.separate()) {
        const std::size_t count = width * layout.samples;
        std::unique_ptr<double[]> values(new double[count]);
        return readRows(tif, layout, 0, [&](uint32_t y, unsigned char* samples) {
            unpackTiffSamples(samples, layout, count, values.get());
            image.rowArrives(y, z);
            const std::size_t offset = y * width;
            for (std::size_t x = 0; x < width; ++x) {
                pixels.convert(values.get() + x * layout.samples, out);
                for (unsigned c = 0; c < channels; ++c)
                    image.plane(c, z)[offset + x] = out[c];
            }
        });
    }
    std::vector<std::unique_ptr<float[]>> own;
    std::vector<float*> planes(used);
    for (unsigned s = 0; s < used; ++s) {
        if (s < channels) {
            planes[s] = image.plane(s, z);
        } else {
            own.emplace_back(new float[image.planeSize()]);
            planes[s] = own.back().get();
        }
    }
    std::unique_ptr<double[]> values(new double[width]);
    for (unsigned s = 0; s < used; ++s)
        if (!readRows(tif, layout, static_cast<uint16_t>(s), [&](uint32_t y, unsigned char* samples) {
                unpackTiffSamples(samples, layout, width, values.get());
                image.rowArrives(y, z);
                float* to = planes[s] + y * width;
                for (std::size_t x = 0; x < width; ++x)
                    to[x] = static_cast<float>(values[x]);
            }))
            return false;
    double pixel[maxSamplesPerPixel] = {};
    const std::size_t count = image.planeSize();
    for (std::size_t i = 0; i < count; ++i) {
        for (unsigned s = 0; s < used; ++s)
            pixel[s] = planes[s][i];
        pixels.convert(pixel, out);
        for (unsigned c = 0; c < channels; ++c)
            image.plane(c, z)[i] = out[c];
    }
    return true;
}

// Layouts the other readers do not know, through libtiff's RGBA interface, which decodes the picture
// whole and gives its colours multiplied by alpha, save grey's.
bool readRgba(TIFF* tif, const Layout& layout, DecodedImage& image, uint32_t z)
{
    // Not cleared, so that a file cut short makes only the rows it holds resident.
    std::unique_ptr<uint32_t[]> raster(new uint32_t[static_cast<std::size_t>(layout.width) * layout.height]);
    // In the order the file stores the rows and columns, which the picture is turned upright from as in
    // every other layout.
    if (!TIFFReadRGBAImageOriented(tif, layout.width, layout.height, raster.get(), layout.orientation, 1))
        return false;
    const bool grey = layout.channels <= 2;
    for (uint32_t y = 0; y < layout.height; ++y) {
        const uint32_t* from = raster.get() + static_cast<std::size_t>(y) * layout.width;
        const std::size_t offset = static_cast<std::size_t>(y) * layout.width;
        image.rowArrives(y, z);
        for (uint32_t x = 0; x < layout.width; ++x) {
            const uint32_t p = from[x];
            image.plane(0, z)[offset + x] = static_cast<float>(TIFFGetR(p));
            if (!grey) {
                image.plane(1, z)[offset + x] = static_cast<float>(TIFFGetG(p));
                image.plane(2, z)[offset + x] = static_cast<float>(TIFFGetB(p));
            }
            if (layout.hasAlpha())
                image.plane(grey ? 1 : 3, z)[offset + x] = static_cast<float>(TIFFGetA(p));
        }
    }
    // The library multiplies the colours by an unassociated alpha, and a file's associated alpha has them
    // multiplied already; the buffer keeps them unmultiplied. The library leaves grey as the file has it.
    const bool multiplied =
        layout.alpha == TiffAlpha::Associated || (layout.alpha == TiffAlpha::Unassociated && !grey);
    if (multiplied) {
        const std::size_t count = image.planeSize();
        const unsigned colours = grey ? 1 : 3;
        float* alpha = image.plane(colours, z);
        for (unsigned c = 0; c < colours; ++c) {
            float* colour = image.plane(c, z);
            for (std::size_t i = 0; i < count; ++i)
                if (alpha[i] > 0.0f && alpha[i] < 255.0f)
                    colour[i] = std::min(255.0f, std::round(colour[i] * 255.0f / alpha[i]));
        }
    }
    return true;
}

// The colours of plain samples with associated alpha, divided by it: the buffer keeps them unmultiplied.
void unpremultiplySlice(DecodedImage& image, const Layout& layout, uint32_t z)
{
    const unsigned colours = layout.channels - 1;
    const float* alpha = image.plane(colours, z);
    const bool integer = layout.format != SAMPLEFORMAT_IEEEFP;
    const std::size_t count = image.planeSize();
    for (unsigned c = 0; c < colours; ++c) {
        float* colour = image.plane(c, z);
        for (std::size_t i = 0; i < count; ++i)
            if (alpha[i] > 0.0f && alpha[i] < 255.0f) {
                const float v = colour[i] * 255.0f / alpha[i];
                colour[i] = integer ? std::min(255.0f, v) : v;
            }
    }
}

bool readSlice(TIFF* tif, const Layout& layout, DecodedImage& image, uint32_t z)
{
    if (layout.kind == TiffKind::Library)
        return readRgba(tif, layout, image, z);
    if (!layout.plain)
        return readConverted(tif, layout, image, z);
    if (!readPlain(tif, layout, image, z))
        return false;
    if (layout.alpha == TiffAlpha::Associated)
        unpremultiplySlice(image, layout, z);
    return true;
}

// Whether the current directory's samples are stored uncompressed and the file is long enough for all of
// them: then its rows are faulted in at once. Each strip or tile must be declared as long as its samples
// are, and lie within the file; a declared length alone is no data.
bool holdsEveryRow(TIFF* tif)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    struct stat status
    {
    };
    if (compression != COMPRESSION_NONE || ::fstat(TIFFFileno(tif), &status) != 0)
        return false;
    const bool tiled = TIFFIsTiled(tif) != 0;
    uint32_t height = 0;
    uint32_t stripRows = 0;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &stripRows);
    stripRows = std::max<uint32_t>(1, std::min(stripRows, height));
    const uint32_t stripsPerPlane = (height + stripRows - 1) / stripRows;
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    for (uint32_t i = 0; i < pieces; ++i) {
        const uint64_t count = TIFFGetStrileByteCount(tif, i);
        const uint32_t first = stripsPerPlane ? i % stripsPerPlane * stripRows : 0;
        const uint64_t needed = tiled ? uint64_t(TIFFTileSize64(tif))
                                      : uint64_t(TIFFVStripSize64(tif, std::min(stripRows, height - first)));
        if (count == 0 || count < needed || TIFFGetStrileOffset(tif, i) + count > uint64_t(status.st_size))
            return false;
    }
    return true;
}

std::string failure(const std::string& path, const TiffMessages& messages, bool opening,
                    const std::string& otherwise)
{
    return "\"" + path + "\" is a damaged TIFF file: " + messages.reason(opening, otherwise);
}

bool openAndDescribe(const ImageCodec& codec, const std::string& path, TiffMessages& messages,
                     TiffHandle& tif, Layout& layout, uint32_t& slices, NCore::MessageLog* log)
{
    if (!codec.checkFile(path, log))
        return false;
    // One-shot work reads the file rather than maps it: a mapped file's pages count to the process beside
    // the decoded picture until it is closed, a quarter more memory for an 8-bit picture. A live render
    // maps it, as its next render finds the pages the system still holds.
    tif = openTiff(path.c_str(), NCore::OneShotRun::active() ? "rm" : "r", messages);
    if (!tif) {
        NCore::reportError(log, failure(path, messages, true, "it cannot be opened"));
        return false;
    }
    std::string reason;
    if (!describe(tif.get(), layout, reason)) {
        NCore::reportError(log, "\"" + path + "\" is a damaged TIFF file: " + reason);
        return false;
    }
    // A layout that only the library reads is checked before a buffer is made for it.
    char why[1024] = {};
    if (layout.kind == TiffKind::Library && !TIFFRGBAImageOK(tif.get(), why)) {
        NCore::reportError(log, "\"" + path + "\" is a TIFF file of a layout that cannot be read: " + why);
        return false;
    }
    slices = countSlices(tif.get(), layout);
    return true;
}

} // namespace

TiffCodec::TiffCodec()
    : ImageCodec(ImageFormat::Tiff, "TIFF", {".tif", ".tiff"}, {".tif", ".tiff"},
                 WrittenChannels{/*grey*/ true, /*alpha*/ true, /*keepsAlpha*/ true, /*sixteenBits*/ true})
{
}

bool TiffCodec::hasTiffSignature(const unsigned char* b, std::size_t n)
{
    return startsWith(b, n, "II*\0", 4) || startsWith(b, n, "MM\0*", 4) || startsWith(b, n, "II+\0", 4) ||
           startsWith(b, n, "MM\0+", 4);
}

bool TiffCodec::hasSignature(const unsigned char* bytes, std::size_t size) const
{
    return hasTiffSignature(bytes, size);
}

bool TiffCodec::read(const std::string& path, uint64_t, DecodedImage& image, NCore::MessageLog* log) const
{
    TiffMessages messages;
    TiffHandle tif;
    Layout layout;
    uint32_t slices = 0;
    if (!openAndDescribe(*this, path, messages, tif, layout, slices, log))
        return false;
    // The picture is decoded as the file stores it and turned upright after, into the target where the
    // upright picture fits it.
    if (!image.allocate(layout.width, layout.height, slices, layout.channels, log))
        return false;
    for (uint32_t z = 0; z < slices; ++z) {
        messages.beginStep();
        if (!TIFFSetDirectory(tif.get(), static_cast<tdir_t>(z))) {
            NCore::reportError(
                log, failure(path, messages, true, "its page " + std::to_string(z + 1) + " cannot be read"));
            return false;
        }
        if (holdsEveryRow(tif.get()))
            image.rowsHeld(uint64_t(z) * layout.height, layout.height);
        // Whatever the library reports as an error while it decodes leaves the picture incomplete, even
        // where it goes on.
        const int errors = messages.errors;
        messages.beginStep();
        if (!readSlice(tif.get(), layout, image, z) || messages.errors != errors) {
            NCore::reportError(log, failure(path, messages, false, "its samples cannot be decoded"));
            return false;
        }
    }
    if (layout.plain && layout.photometric == PHOTOMETRIC_MINISWHITE &&
        layout.format != SAMPLEFORMAT_IEEEFP) {
        // The grey planes of all slices come first; alpha is not inverted.
        float* values = image.data();
        const std::size_t count = image.planeSize() * slices;
        for (std::size_t i = 0; i < count; ++i)
            values[i] = 255.0f - values[i];
    }
    // Floating-point samples declare no range; content of 16-bit values is brought down as it always was.
    if (layout.format == SAMPLEFORMAT_IEEEFP && layout.kind != TiffKind::Library && image.maximum() >= 256.0f)
        image.scale(255.0f / 65535.0f);
    return Orientation(layout.orientation).turn(image, log);
}

bool TiffCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    TiffMessages messages;
    TiffHandle tif;
    Layout layout;
    uint32_t slices = 0;
    if (!openAndDescribe(*this, path, messages, tif, layout, slices, log))
        return false;
    if (!DecodedImage::withinLimit(path, layout.width, layout.height, slices, log))
        return false;
    ImageHeader& header = info.header;
    header.width = layout.width;
    header.height = layout.height;
    Orientation(layout.orientation).upright(header.width, header.height);
    header.depth = slices;
    header.spectrum = layout.channels;
    return true;
}

bool TiffCodec::writeFile(const PictureToWrite& picture, NCore::AtomicFile& file,
                          NCore::MessageLog* log) const
{
    const PlanarView& image = picture.pixels;
    const SampleLayout& layout = picture.layout;
    TiffMessages messages;
    messages.name = "image.tif";
    // libtiff seeks back to fill in directory offsets, so it writes into the temporary file directly.
    const int duplicate = file.descriptor() >= 0 ? ::dup(file.descriptor()) : -1;
    TIFFOpenOptions* options = duplicate >= 0 ? TIFFOpenOptionsAlloc() : nullptr;
    TIFF* opened = nullptr;
    errno = 0;
    if (options) {
        TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &messages);
        TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &messages);
        opened = TIFFFdOpenExt(duplicate, messages.name.c_str(), "w", options);
        TIFFOpenOptionsFree(options);
    }
    if (!opened) {
        // The open writes the file's header: a full disk can refuse the file there already.
        const int error = errno;
        if (duplicate >= 0)
            ::close(duplicate);
        return tiffWriteFailed(file, error, messages, log);
    }
    TiffHandle tif(opened);
    const bool grey = layout.channels <= 2;
    const bool alpha = layout.fileAlpha >= 0;
    for (uint32_t z = 0; z < image.depth; ++z) {
        TIFF* t = tif.get();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, image.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, image.height);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(layout.channels));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(layout.bits));
        TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        if (alpha) {
            const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        // Strips of about a quarter of a megabyte: the library's own choice of about 8 KiB makes a large
        // picture's file thousands of small writes, which take twice as long to reach the system as a few
        // hundred large ones, and every reader takes strips of this size.
        constexpr uint64_t StripBytes = uint64_t(1) << 18;
        const uint64_t rowBytes = std::max<uint64_t>(TIFFScanlineSize64(t), 1);
        const uint64_t rows =
            std::clamp<uint64_t>(StripBytes / rowBytes, 1, std::max<uint32_t>(image.height, 1));
        const uint32_t rowsPerStrip =
            std::max<uint32_t>(TIFFDefaultStripSize(t, static_cast<uint32_t>(rows)), 1);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        if (image.depth > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(z), static_cast<uint16_t>(image.depth));
        }
        // The samples are uncompressed and in the file's byte order, so the converted strips are written as
        // they are, without the library's copy through its own strip buffer.
        const bool raw = !TIFFIsByteSwapped(t);
        RowStrips strips(picture, z, rowsPerStrip);
        uint32_t y = 0;
        for (uint32_t count = 0; const unsigned char* strip = strips.next(count);) {
            for (uint32_t r = 0; r < count; r += rowsPerStrip, y += rowsPerStrip) {
                auto* data = const_cast<unsigned char*>(strip) + r * strips.rowBytes();
                const tmsize_t bytes =
                    static_cast<tmsize_t>(std::min(rowsPerStrip, count - r) * strips.rowBytes());
                const uint32_t index = y / rowsPerStrip;
                errno = 0;
                if ((raw ? TIFFWriteRawStrip(t, index, data, bytes)
                         : TIFFWriteEncodedStrip(t, index, data, bytes)) != bytes)
                    return tiffWriteFailed(file, errno, messages, log);
                file.wrote(static_cast<std::size_t>(bytes));
            }
        }
        errno = 0;
        if (!TIFFWriteDirectory(t))
            return tiffWriteFailed(file, errno, messages, log);
    }
    errno = 0;
    if (TIFFFlush(tif.get()) != 1)
        return tiffWriteFailed(file, errno, messages, log);
    return true;
}

} // namespace NMedia
