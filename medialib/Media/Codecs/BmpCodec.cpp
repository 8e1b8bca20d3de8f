#include "Media/Codecs/BmpCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace NMedia {

namespace {

uint32_t u32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void put32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The compression values of the header; OS/2 headers give 3 and 4 other meanings, which are not read.
enum BmpCompression : uint32_t {
    BmpPlain = 0,
    BmpRle8 = 1,
    BmpRle4 = 2,
    BmpBitFields = 3,
    BmpAlphaBitFields = 6
};

} // namespace

struct BmpHeader
{
    uint32_t offset = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    unsigned bits = 0;
    uint32_t compression = BmpPlain;
    // Red, green, blue and alpha; an alpha mask gives the picture a fourth channel.
    uint32_t masks[4] = {0, 0, 0, 0};
    std::vector<unsigned char> palette; // 4 bytes an entry: blue, green, red, unused
    std::size_t rowBytes = 0;

    unsigned channels() const { return masks[3] ? 4 : 3; }
    bool runLengths() const { return compression == BmpRle8 || compression == BmpRle4; }
    ImageHeader picture() const { return ImageHeader{width, height, 1, channels()}; }
};

namespace {

// One channel of a bit-field pixel brought to 0..255.
struct Field
{
    unsigned shift = 0;
    uint32_t maximum = 0;

    explicit Field(uint32_t mask)
    {
        if (!mask)
            return;
        while (!(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        maximum = mask;
    }
    float value(uint32_t pixel) const
    {
        return maximum ? static_cast<float>((pixel >> shift) & maximum) * 255.0f / static_cast<float>(maximum)
                       : 0.0f;
    }
};

// Header sizes of the Windows headers that have no OS/2 meaning; the others up to 64 bytes are OS/2 2.x
// headers, of which only the first fields need be present.
bool isWindowsHeader(uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || (size > 64 && size <= 124);
}

} // namespace

bool BmpCodec::readHeader(std::FILE* file, const std::string& path, BmpHeader& h,
                          NCore::MessageLog* log) const
{
    unsigned char head[14 + 124] = {};
    auto damaged = [&](const std::string& why) {
        NCore::reportError(log, "\"" + path + "\" is a damaged BMP file: " + why);
        return false;
    };
    auto unreadable = [&](const std::string& what) {
        NCore::reportError(log, "\"" + path + "\" is a BMP file " + what + ", which cannot be read");
        return false;
    };
    if (std::fread(head, 1, 18, file) != 18)
        return damaged("the header is cut short");
    h.offset = u32(head + 10);
    const uint32_t infoSize = u32(head + 14);
    const bool core = infoSize == 12;
    const bool windows = isWindowsHeader(infoSize);
    if (!core && !windows && (infoSize < 16 || infoSize > 64))
        return damaged("unknown header size " + std::to_string(infoSize));
    if (std::fread(head + 18, 1, infoSize - 4, file) != infoSize - 4)
        return damaged("the header is cut short");
    const unsigned char* info = head + 14;
    int64_t height = 0;
    // Headers without a count of colours (those of OS/2) hold as many as fit before the pixels.
    const bool counted = infoSize >= 36;
    uint32_t colours = 0;
    if (core) {
        h.width = u16(info + 4);
        height = u16(info + 6);
        h.bits = u16(info + 10);
    } else {
        const int32_t width = static_cast<int32_t>(u32(info + 4));
        height = static_cast<int32_t>(u32(info + 8));
        if (width < 0)
            return damaged("the width is negative");
        h.width = static_cast<uint32_t>(width);
        h.bits = u16(info + 14);
        h.compression = u32(info + 16);
        colours = u32(info + 32);
    }
    h.topDown = height < 0;
    h.height = static_cast<uint32_t>(height < 0 ? -height : height);
    // The compression is judged first: a file that holds a JPEG or PNG picture declares no bits a pixel.
    if (!windows && !core && h.compression > BmpRle4)
        return unreadable(h.compression == 3 ? "of Huffman coding" : "of an unknown compression");
    const bool fields = h.compression == BmpBitFields || h.compression == BmpAlphaBitFields;
    if (!fields && h.compression != BmpPlain && !h.runLengths())
        return unreadable(h.compression == 4   ? "holding a JPEG picture"
                          : h.compression == 5 ? "holding a PNG picture"
                                               : "of an unknown compression");
    if (h.bits != 1 && h.bits != 2 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 &&
        h.bits != 32)
        return damaged(std::to_string(h.bits) + " bits per pixel");

    std::size_t maskBytes = 0;
    if (fields) {
        if (h.bits != 16 && h.bits != 32)
            return damaged("bit fields of " + std::to_string(h.bits) + " bits per pixel");
        const bool alphaField = h.compression == BmpAlphaBitFields;
        unsigned char masks[16] = {};
        if (infoSize >= 52) {
            std::memcpy(masks, info + 40, infoSize >= 56 ? 16 : 12);
        } else {
            maskBytes = alphaField ? 16 : 12;
            if (std::fread(masks, 1, maskBytes, file) != maskBytes)
                return damaged("the colour masks are missing");
        }
        for (unsigned c = 0; c < 4; ++c)
            h.masks[c] = u32(masks + 4 * c);
        if (h.bits == 16)
            for (uint32_t& mask : h.masks)
                mask &= 0xFFFF;
    } else if (h.compression == BmpRle8 || h.compression == BmpRle4) {
        if (h.bits != (h.compression == BmpRle8 ? 8u : 4u))
            return damaged(std::string(h.compression == BmpRle8 ? "RLE8" : "RLE4") + " compression of " +
                           std::to_string(h.bits) + " bits per pixel");
        if (h.topDown)
            return damaged("a compressed picture is stored top to bottom");
    } else if (h.bits == 16) {
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    } else if (h.bits == 32) {
        h.masks[0] = 0x00FF0000;
        h.masks[1] = 0x0000FF00;
        h.masks[2] = 0x000000FF;
    }

    const uint64_t paletteStart = 14 + uint64_t(infoSize) + maskBytes;
    if (h.offset < paletteStart)
        return damaged("the pixel data begins inside the header");
    if (h.bits <= 8) {
        const uint32_t limit = 1u << h.bits;
        const unsigned entrySize = core ? 3 : 4;
        uint32_t entries = limit;
        if (counted && colours != 0 && colours < limit)
            entries = colours;
        if (!counted)
            entries = static_cast<uint32_t>(std::min<uint64_t>(limit, (h.offset - paletteStart) / entrySize));
        // Some writers give the end of the header as the start of the pixels, which follow the palette.
        const uint64_t paletteEnd = paletteStart + uint64_t(entries) * entrySize;
        if (paletteEnd > h.offset)
            h.offset = static_cast<uint32_t>(paletteEnd);
        std::vector<unsigned char> raw(static_cast<std::size_t>(entries) * entrySize);
        if (std::fread(raw.data(), 1, raw.size(), file) != raw.size())
            return damaged("the palette is cut short");
        // Indexes beyond the palette are black.
        h.palette.assign(static_cast<std::size_t>(limit) * 4, 0);
        for (uint32_t i = 0; i < entries; ++i)
            std::memcpy(&h.palette[i * 4], &raw[i * entrySize], 3);
    }
    h.rowBytes = ((static_cast<std::size_t>(h.width) * h.bits + 31) / 32) * 4;
    return true;
}

namespace {

// Row y of the picture from palette indexes, one a byte.
void storePaletteRow(const BmpHeader& h, const unsigned char* indexes, uint32_t y, DecodedImage& image)
{
    image.rowArrives(y);
    const std::size_t offset = static_cast<std::size_t>(y) * h.width;
    float* red = image.plane(0) + offset;
    float* green = image.plane(1) + offset;
    float* blue = image.plane(2) + offset;
    for (uint32_t x = 0; x < h.width; ++x) {
        const unsigned char* entry = &h.palette[static_cast<std::size_t>(indexes[x]) * 4];
        red[x] = entry[2];
        green[x] = entry[1];
        blue[x] = entry[0];
    }
}

// The bytes of the pixel data, read a block at a time.
class BmpBytes
{
public:
    explicit BmpBytes(std::FILE* file) : m_file(file), m_buffer(std::size_t(1) << 16) {}

    // False at the end of the file.
    bool next(unsigned char& byte)
    {
        if (m_at == m_size) {
            m_size = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
            m_at = 0;
            if (m_size == 0)
                return false;
        }
        byte = m_buffer[m_at++];
        return true;
    }

private:
    std::FILE* m_file;
    std::vector<unsigned char> m_buffer;
    std::size_t m_size = 0;
    std::size_t m_at = 0;
};

// Runs of one index and literal stretches, a line at a time from the bottom up, with moves that skip
// pixels; pixels a file skips, and those after its end of picture, take the first palette entry. What a line
// holds past its end is dropped: the next line begins only at an end of line or a move, so that a run too
// long for its line never shifts the lines above it.
bool readRunLengths(std::FILE* file, const std::string& path, const BmpHeader& h, DecodedImage& image,
                    NCore::MessageLog* log)
{
    BmpBytes bytes(file);
    std::vector<unsigned char> indexes(h.width, 0);
    const bool nibbles = h.compression == BmpRle4;
    uint32_t line = 0;
    uint32_t x = 0;
    // A line the file gives no pixel of shows the first entry alone. Where that is black, the rows of a run
    // of such lines are left to the system, which makes them black where they are first touched: a few bytes
    // that end a large picture at once cost no memory for it. The lines from blankFrom to the current one
    // are such a run, not cleared yet.
    const bool blackFirst = h.palette[0] == 0 && h.palette[1] == 0 && h.palette[2] == 0;
    bool drawn = false;
    uint32_t blankFrom = 0;
    auto clearBlank = [&] { image.clearRows(h.height - line, h.height - blankFrom); };
    // The current line is written out and the next one begun.
    auto endLine = [&] {
        if (drawn || !blackFirst) {
            clearBlank();
            storePaletteRow(h, indexes.data(), h.height - 1 - line, image);
            std::fill(indexes.begin(), indexes.end(), 0);
            blankFrom = line + 1;
        }
        drawn = false;
        ++line;
        x = 0;
    };
    auto put = [&](unsigned index) {
        if (x < h.width) {
            indexes[x] = static_cast<unsigned char>(index);
            drawn = true;
        }
        ++x;
    };
    auto cut = [&] {
        NCore::reportError(log, "\"" + path + "\" is a damaged BMP file: the pixels are cut short");
        return false;
    };
    while (line < h.height) {
        unsigned char count = 0;
        unsigned char value = 0;
        if (!bytes.next(count) || !bytes.next(value)) {
            // A file may end with its last line, without the marks that end a line and the picture.
            if (line + 1 == h.height && x >= h.width)
                break;
            return cut();
        }
        if (count > 0) {
            for (unsigned i = 0; i < count && x < h.width; ++i)
                put(nibbles ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            endLine();
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            unsigned char dx = 0;
            unsigned char dy = 0;
            if (!bytes.next(dx) || !bytes.next(dy))
                return cut();
            const uint32_t column = x + dx;
            for (unsigned i = 0; i < dy && line < h.height; ++i)
                endLine();
            x = column;
        } else {
            // A literal stretch, padded to a whole number of 16-bit words.
            const unsigned stored = nibbles ? (value + 1u) / 2 : value;
            for (unsigned i = 0; i < stored + stored % 2; ++i) {
                unsigned char literal = 0;
                if (!bytes.next(literal))
                    return cut();
                if (i >= stored)
                    continue;
                if (nibbles) {
                    put(literal >> 4);
                    if (2 * i + 1 < value)
                        put(literal & 0x0F);
                } else {
                    put(literal);
                }
            }
        }
    }
    while (line < h.height)
        endLine();
    clearBlank();
    return true;
}

} // namespace

bool BmpCodec::readPixels(std::FILE* file, const std::string& path, const BmpHeader& h, DecodedImage& image,
                          NCore::MessageLog* log) const
{
    if (std::fseek(file, static_cast<long>(h.offset), SEEK_SET) != 0) {
        NCore::reportError(log, "\"" + path + "\" is a damaged BMP file: no pixels");
        return false;
    }
    if (h.runLengths())
        return readRunLengths(file, path, h, image, log);
    // The rows the file is long enough for are faulted in at once; those of a file cut short, never.
    struct stat status
    {
    };
    if (::fstat(::fileno(file), &status) == 0 && uint64_t(status.st_size) > h.offset && h.rowBytes > 0) {
        const uint64_t held =
            std::min<uint64_t>(h.height, (uint64_t(status.st_size) - h.offset) / h.rowBytes);
        image.rowsHeld(h.topDown ? 0 : h.height - held, held);
    }
    const unsigned channels = h.channels();
    // Not cleared: a row of a wide picture cut short stays untouched past what the file holds.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[h.rowBytes]);
    std::unique_ptr<unsigned char[]> indexes(new unsigned char[h.bits <= 8 ? h.width : 0]);
    std::unique_ptr<float[]> row(new float[static_cast<std::size_t>(h.width) * channels]);
    const Field fields[4] = {Field(h.masks[0]), Field(h.masks[1]), Field(h.masks[2]), Field(h.masks[3])};
    for (uint32_t line = 0; line < h.height; ++line) {
        if (std::fread(bytes.get(), 1, h.rowBytes, file) != h.rowBytes) {
            NCore::reportError(log, "\"" + path + "\" is a damaged BMP file: the pixels are cut short");
            return false;
        }
        const uint32_t y = h.topDown ? line : h.height - 1 - line;
        if (h.bits <= 8) {
            const unsigned mask = (1u << h.bits) - 1;
            for (uint32_t x = 0; x < h.width; ++x) {
                const std::size_t bit = static_cast<std::size_t>(x) * h.bits;
                const unsigned shift = 8 - h.bits - static_cast<unsigned>(bit % 8);
                indexes[x] = static_cast<unsigned char>((bytes[bit / 8] >> shift) & mask);
            }
            storePaletteRow(h, indexes.get(), y, image);
            continue;
        }
        if (h.bits == 24) {
            // Blue, green and red bytes: the most common layout goes straight into the planes.
            image.rowArrives(y);
            const std::size_t offset = static_cast<std::size_t>(y) * h.width;
            float* planes[3] = {image.plane(2) + offset, image.plane(1) + offset, image.plane(0) + offset};
            for (uint32_t x = 0; x < h.width; ++x)
                for (unsigned c = 0; c < 3; ++c)
                    planes[c][x] = bytes[static_cast<std::size_t>(x) * 3 + c];
            continue;
        }
        for (uint32_t x = 0; x < h.width; ++x) {
            float* to = &row[static_cast<std::size_t>(x) * channels];
            const unsigned char* p = &bytes[static_cast<std::size_t>(x) * (h.bits / 8)];
            const uint32_t pixel = h.bits == 16 ? u16(p) : u32(p);
            for (unsigned c = 0; c < channels; ++c)
                to[c] = fields[c].value(pixel);
        }
        image.storeRow(y, 0, row.get(), channels, 1.0f);
    }
    return true;
}

// Grey is spread over red, green and blue, and alpha composited on black.
BmpCodec::BmpCodec() : HeaderFirstCodec(ImageFormat::Bmp, "BMP", {".bmp"}, {".bmp"}) {}

bool BmpCodec::hasSignature(const unsigned char* bytes, std::size_t size) const
{
    return startsWith(bytes, size, "BM", 2);
}

bool BmpCodec::writeFile(const PictureToWrite& picture, NCore::AtomicFile& file, NCore::MessageLog* log) const
{
    const PlanarView& image = picture.pixels;
    const SampleLayout& layout = picture.layout;
    const std::size_t rowBytes = ((static_cast<std::size_t>(image.width) * 24 + 31) / 32) * 4;
    const uint64_t pixelBytes = static_cast<uint64_t>(rowBytes) * image.height;
    if (pixelBytes + 54 > 0xFFFFFFFFull) {
        NCore::reportError(log, "the picture is too large for a BMP file");
        return false;
    }
    unsigned char head[54] = {'B', 'M'};
    put32(head + 2, static_cast<uint32_t>(pixelBytes + 54));
    put32(head + 10, 54);
    put32(head + 14, 40);
    put32(head + 18, image.width);
    put32(head + 22, image.height);
    head[26] = 1;
    head[28] = 24;
    put32(head + 34, static_cast<uint32_t>(pixelBytes));
    put32(head + 38, 2835);
    put32(head + 42, 2835);
    bool ok = file.write(head, sizeof head);
    std::vector<unsigned char> rgb(layout.rowBytes(image.width));
    // The padding at each row's end stays 0.
    RowBatches rows(file, rowBytes, image.height);
    for (uint32_t line = 0; ok && line < image.height; ++line) {
        picture.packRow(image.height - 1 - line, 0, rgb.data());
        unsigned char* row = rows.row();
        for (uint32_t x = 0; x < image.width; ++x) {
            row[x * 3] = rgb[x * 3 + 2];
            row[x * 3 + 1] = rgb[x * 3 + 1];
            row[x * 3 + 2] = rgb[x * 3];
        }
        ok = rows.written();
    }
    if (!ok)
        NCore::reportError(log, "the BMP file cannot be written");
    return ok;
}

} // namespace NMedia
