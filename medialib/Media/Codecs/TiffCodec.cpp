#include "Media/Codecs/TiffCodec.h"

#include "Media/Codecs/RowStrips.h"
#include "Media/MImage.h"

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace NMedia {

namespace {

// Slices beyond this many are not read: a chain of thousands of tiny directories is no picture.
constexpr uint32_t maxSlices = 4096;

struct TiffMessages
{
    char error[256] = {};
};

int onError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* messages = static_cast<TiffMessages*>(user);
    if (!messages->error[0]) {
        char text[200];
        std::vsnprintf(text, sizeof text, format, args);
        std::snprintf(messages->error, sizeof messages->error, "%s%s%s", module ? module : "",
                      module ? ": " : "", text);
    }
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list)
{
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
    bool tiled = false;
    bool alpha = false;
    // Alpha that the colours are not multiplied by, which is how the buffer keeps it too.
    bool unassociated = false;
    // Read sample by sample; otherwise through the RGBA interface.
    bool direct = false;
    unsigned channels = 0;

    bool sameAs(const Layout& other) const
    {
        return width == other.width && height == other.height && samples == other.samples &&
               bits == other.bits && format == other.format && photometric == other.photometric &&
               planar == other.planar && tiled == other.tiled;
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
    const uint64_t limit = MImage::getPixelLimit();
    return tileWidth <= bound(layout.width) && tileHeight <= bound(layout.height) &&
           uint64_t(tileWidth) * tileHeight <= limit && TIFFTileSize64(tif) <= limit * 4 * sizeof(float);
}

bool describe(TIFF* tif, Layout& layout)
{
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &layout.width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &layout.height))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &layout.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &layout.planar);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &layout.photometric))
        layout.photometric = layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    layout.tiled = TIFFIsTiled(tif) != 0;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra) {
        layout.alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA ||
                       extra[0] == EXTRASAMPLE_UNSPECIFIED;
        layout.unassociated = extra[0] == EXTRASAMPLE_UNASSALPHA;
    }
    // A pixel keeps at most four channels, but a row is read with all of its samples: a file that declares
    // thousands of samples a pixel would need rows of gigabytes for a picture of a few pixels.
    if (layout.samples == 0 || layout.samples > maxSamplesPerPixel || layout.width == 0 || layout.height == 0)
        return false;
    const bool grey =
        layout.photometric == PHOTOMETRIC_MINISBLACK || layout.photometric == PHOTOMETRIC_MINISWHITE;
    const bool colour = layout.photometric == PHOTOMETRIC_RGB;
    const bool integer =
        layout.format == SAMPLEFORMAT_UINT && (layout.bits == 8 || layout.bits == 16 || layout.bits == 32);
    const bool real = layout.format == SAMPLEFORMAT_IEEEFP && layout.bits == 32;
    if (layout.tiled && !tilesFit(tif, layout))
        return false;
    if ((grey || (colour && layout.samples >= 3)) && (integer || real)) {
        layout.direct = true;
        const unsigned base = grey ? 1 : 3;
        layout.channels = std::min<unsigned>(layout.samples, base + (layout.alpha ? 1 : 0));
        if (layout.channels > base && !layout.alpha)
            layout.channels = base;
    } else {
        layout.direct = false;
        layout.channels = grey ? (layout.alpha ? 2 : 1) : (layout.alpha ? 4 : 3);
    }
    return true;
}

// The directories that read as slices: the first and every one after it of the same layout.
uint32_t countSlices(TIFF* tif, const Layout& first)
{
    uint32_t slices = 1;
    while (slices < maxSlices && TIFFReadDirectory(tif)) {
        Layout next;
        if (!describe(tif, next) || !next.sameAs(first))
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

void storeBuffer(DecodedImage& image, const Layout& layout, uint32_t y, uint32_t z, const unsigned char* data,
                 unsigned stride, unsigned firstChannel)
{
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

bool readDirect(TIFF* tif, const Layout& layout, DecodedImage& image, uint32_t z)
{
    const unsigned bytes = layout.bits / 8;
    if (!layout.tiled) {
        std::vector<unsigned char> row(static_cast<std::size_t>(TIFFScanlineSize64(tif)));
        if (row.size() < static_cast<std::size_t>(layout.width) * bytes *
                             (layout.planar == PLANARCONFIG_CONTIG ? layout.samples : 1))
            return false;
        if (layout.planar == PLANARCONFIG_CONTIG) {
            DecodedStrips strips(layout.height, row.size(), [&](uint32_t y, unsigned char* samples) {
                storeBuffer(image, layout, y, z, samples, layout.samples, 0);
            });
            uint32_t first = 0;
            uint32_t count = 0;
            while (unsigned char* strip = strips.next(first, count))
                for (uint32_t i = 0; i < count; ++i)
                    if (TIFFReadScanline(tif, strip + i * row.size(), first + i, 0) < 0)
                        return false;
            strips.finish();
        } else {
            for (unsigned c = 0; c < layout.channels; ++c)
                for (uint32_t y = 0; y < layout.height; ++y) {
                    if (TIFFReadScanline(tif, row.data(), y, static_cast<uint16_t>(c)) < 0)
                        return false;
                    storeBuffer(image, layout, y, z, row.data(), 1, c);
                }
        }
        return true;
    }
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    if (tileWidth == 0 || tileHeight == 0)
        return false;
    // Separate planes hold one sample a pixel in each tile, a tile per plane.
    const bool separate = layout.planar == PLANARCONFIG_SEPARATE;
    const unsigned perPixel = separate ? 1 : layout.samples;
    const unsigned planes = separate ? layout.channels : 1;
    const std::size_t pixelBytes = static_cast<std::size_t>(bytes) * perPixel;
    std::vector<unsigned char> tile(static_cast<std::size_t>(TIFFTileSize64(tif)));
    if (tile.size() < pixelBytes * tileWidth * tileHeight)
        return false;
    std::vector<unsigned char> row(pixelBytes * layout.width);
    for (uint32_t ty = 0; ty < layout.height; ty += tileHeight) {
        const uint32_t rows = std::min(tileHeight, layout.height - ty);
        std::vector<unsigned char> band(row.size() * rows);
        for (unsigned plane = 0; plane < planes; ++plane) {
            for (uint32_t tx = 0; tx < layout.width; tx += tileWidth) {
                if (TIFFReadTile(tif, tile.data(), tx, ty, 0, static_cast<uint16_t>(plane)) < 0)
                    return false;
                const uint32_t columns = std::min(tileWidth, layout.width - tx);
                for (uint32_t r = 0; r < rows; ++r)
                    std::memcpy(band.data() + r * row.size() + tx * pixelBytes,
                                tile.data() + static_cast<std::size_t>(r) * tileWidth * pixelBytes,
                                columns * pixelBytes);
            }
            for (uint32_t r = 0; r < rows; ++r)
                storeBuffer(image, layout, ty + r, z, band.data() + r * row.size(), perPixel, plane);
        }
    }
    return true;
}

bool readRgba(TIFF* tif, const Layout& layout, DecodedImage& image, uint32_t z)
{
    std::vector<uint32_t> raster(static_cast<std::size_t>(layout.width) * layout.height);
    if (!TIFFReadRGBAImageOriented(tif, layout.width, layout.height, raster.data(), ORIENTATION_TOPLEFT, 0))
        return false;
    const bool grey = layout.channels <= 2;
    for (uint32_t y = 0; y < layout.height; ++y) {
        const uint32_t* from = raster.data() + static_cast<std::size_t>(y) * layout.width;
        const std::size_t offset = static_cast<std::size_t>(y) * layout.width;
        for (uint32_t x = 0; x < layout.width; ++x) {
            const uint32_t p = from[x];
            image.plane(0, z)[offset + x] = static_cast<float>(TIFFGetR(p));
            if (!grey) {
                image.plane(1, z)[offset + x] = static_cast<float>(TIFFGetG(p));
                image.plane(2, z)[offset + x] = static_cast<float>(TIFFGetB(p));
            }
            if (layout.alpha)
                image.plane(grey ? 1 : 3, z)[offset + x] = static_cast<float>(TIFFGetA(p));
        }
    }
    // The library's RGBA reading multiplies red, green and blue by an unassociated alpha; the buffer keeps
    // them as the file has them.
    if (layout.unassociated && layout.photometric == PHOTOMETRIC_RGB && !grey) {
        const std::size_t count = image.planeSize();
        float* alpha = image.plane(3, z);
        for (unsigned c = 0; c < 3; ++c) {
            float* colour = image.plane(c, z);
            for (std::size_t i = 0; i < count; ++i)
                if (alpha[i] > 0.0f && alpha[i] < 255.0f)
                    colour[i] = std::min(255.0f, std::round(colour[i] * 255.0f / alpha[i]));
        }
    }
    return true;
}

std::string failure(const std::string& path, const TiffMessages& messages)
{
    return "\"" + path + "\" is a damaged TIFF file" +
           (messages.error[0] ? std::string(": ") + messages.error : std::string());
}

bool openAndDescribe(const ImageCodec& codec, const std::string& path, TiffMessages& messages,
                     TiffHandle& tif, Layout& layout, uint32_t& slices, NCore::MessageLog* log)
{
    if (!codec.checkFile(path, log))
        return false;
    tif = openTiff(path.c_str(), "r", messages);
    if (!tif || !describe(tif.get(), layout)) {
        NCore::reportError(log, failure(path, messages));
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
    if (!image.allocate(layout.width, layout.height, slices, layout.channels, log))
        return false;
    for (uint32_t z = 0; z < slices; ++z) {
        const bool ok =
            TIFFSetDirectory(tif.get(), static_cast<tdir_t>(z)) &&
            (layout.direct ? readDirect(tif.get(), layout, image, z) : readRgba(tif.get(), layout, image, z));
        if (!ok) {
            NCore::reportError(log, failure(path, messages));
            return false;
        }
    }
    if (layout.direct && layout.photometric == PHOTOMETRIC_MINISWHITE &&
        layout.format != SAMPLEFORMAT_IEEEFP) {
        // The grey planes of all slices come first; alpha is not inverted.
        float* values = image.data();
        const std::size_t count = image.planeSize() * slices;
        for (std::size_t i = 0; i < count; ++i)
            values[i] = 255.0f - values[i];
    }
    // Floating-point samples declare no range; content of 16-bit values is brought down as it always was.
    if (layout.direct && layout.format == SAMPLEFORMAT_IEEEFP && image.maximum() >= 256.0f)
        image.scale(255.0f / 65535.0f);
    return true;
}

bool TiffCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    TiffMessages messages;
    TiffHandle tif;
    Layout layout;
    uint32_t slices = 0;
    if (!openAndDescribe(*this, path, messages, tif, layout, slices, log))
        return false;
    ImageHeader& header = info.header;
    header.width = layout.width;
    header.height = layout.height;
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
    // libtiff seeks back to fill in directory offsets, so it writes into the temporary file directly.
    const int duplicate = file.descriptor() >= 0 ? ::dup(file.descriptor()) : -1;
    TIFFOpenOptions* options = duplicate >= 0 ? TIFFOpenOptionsAlloc() : nullptr;
    TIFF* opened = nullptr;
    if (options) {
        TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &messages);
        TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &messages);
        opened = TIFFFdOpenExt(duplicate, "image.tif", "w", options);
        TIFFOpenOptionsFree(options);
    }
    if (!opened) {
        if (duplicate >= 0)
            ::close(duplicate);
        NCore::reportError(log, "the TIFF file cannot be written");
        return false;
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
        const uint32_t rowsPerStrip = std::max<uint32_t>(TIFFDefaultStripSize(t, 0), 1);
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
