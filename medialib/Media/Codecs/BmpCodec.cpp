#include "Media/Codecs/BmpCodec.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace NMedia {

namespace {

using FileHandle = ImageCodec::FileHandle;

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

struct BmpHeader
{
    uint32_t offset = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    unsigned bits = 0;
    uint32_t compression = 0;
    uint32_t masks[3] = {0, 0, 0};
    std::vector<unsigned char> palette; // 4 bytes an entry: blue, green, red, unused
    std::size_t rowBytes = 0;
};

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

bool readHeader(std::FILE* file, const std::string& path, BmpHeader& h, NCore::MessageLog* log)
{
    unsigned char head[14 + 124] = {};
    auto damaged = [&](const std::string& why) {
        NCore::reportError(log, "\"" + path + "\" is a damaged BMP file: " + why);
        return false;
    };
    if (std::fread(head, 1, 18, file) != 18)
        return damaged("the header is cut short");
    h.offset = u32(head + 10);
    const uint32_t infoSize = u32(head + 14);
    if (infoSize != 12 && (infoSize < 40 || infoSize > 124))
        return damaged("unknown header size " + std::to_string(infoSize));
    if (std::fread(head + 18, 1, infoSize - 4, file) != infoSize - 4)
        return damaged("the header is cut short");
    const unsigned char* info = head + 14;
    int64_t height = 0;
    uint32_t colours = 0;
    if (infoSize == 12) {
        h.width = u16(info + 4);
        height = u16(info + 6);
        h.bits = u16(info + 10);
    } else {
        const int32_t width = static_cast<int32_t>(u32(info + 4));
        height = static_cast<int32_t>(u32(info + 8));
        if (width <= 0)
            return damaged("the width is not positive");
        h.width = static_cast<uint32_t>(width);
        h.bits = u16(info + 14);
        h.compression = u32(info + 16);
        colours = u32(info + 32);
    }
    h.topDown = height < 0;
    h.height = static_cast<uint32_t>(height < 0 ? -height : height);
    if (h.compression == 3 || h.compression == 6) {
        unsigned char masks[12] = {};
        if (infoSize >= 52)
            std::memcpy(masks, info + 40, 12);
        else if (std::fread(masks, 1, 12, file) != 12)
            return damaged("the colour masks are missing");
        h.masks[0] = u32(masks);
        h.masks[1] = u32(masks + 4);
        h.masks[2] = u32(masks + 8);
    } else if (h.compression != 0) {
        NCore::reportError(log, "\"" + path + "\" is a compressed BMP file, which cannot be read");
        return false;
    } else if (h.bits == 16) {
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    } else if (h.bits == 32) {
        h.masks[0] = 0x00FF0000;
        h.masks[1] = 0x0000FF00;
        h.masks[2] = 0x000000FF;
    }
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return damaged(std::to_string(h.bits) + " bits per pixel");
    if (h.bits <= 8) {
        const uint32_t limit = 1u << h.bits;
        const uint32_t entries = colours == 0 || colours > limit ? limit : colours;
        const unsigned entrySize = infoSize == 12 ? 3 : 4;
        std::vector<unsigned char> raw(static_cast<std::size_t>(entries) * entrySize);
        if (std::fread(raw.data(), 1, raw.size(), file) != raw.size())
            return damaged("the palette is cut short");
        h.palette.assign(static_cast<std::size_t>(limit) * 4, 0);
        for (uint32_t i = 0; i < entries; ++i)
            std::memcpy(&h.palette[i * 4], &raw[i * entrySize], 3);
    }
    h.rowBytes = ((static_cast<std::size_t>(h.width) * h.bits + 31) / 32) * 4;
    return true;
}

bool readPixels(std::FILE* file, const std::string& path, const BmpHeader& h, DecodedImage& image,
                NCore::MessageLog* log)
{
    if (std::fseek(file, static_cast<long>(h.offset), SEEK_SET) != 0) {
        NCore::reportError(log, "\"" + path + "\" is a damaged BMP file: no pixels");
        return false;
    }
    std::vector<unsigned char> row(h.rowBytes);
    const Field red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    float* planes[3] = {image.plane(0), image.plane(1), image.plane(2)};
    for (uint32_t line = 0; line < h.height; ++line) {
        if (std::fread(row.data(), 1, row.size(), file) != row.size()) {
            NCore::reportError(log, "\"" + path + "\" is a damaged BMP file: the pixels are cut short");
            return false;
        }
        const uint32_t y = h.topDown ? line : h.height - 1 - line;
        const std::size_t offset = static_cast<std::size_t>(y) * h.width;
        for (uint32_t x = 0; x < h.width; ++x) {
            float rgb[3] = {0, 0, 0};
            if (h.bits <= 8) {
                const std::size_t bit = static_cast<std::size_t>(x) * h.bits;
                const unsigned shift = 8 - h.bits - static_cast<unsigned>(bit % 8);
                const unsigned index = (row[bit / 8] >> shift) & ((1u << h.bits) - 1);
                const unsigned char* entry = &h.palette[index * 4];
                rgb[0] = entry[2];
                rgb[1] = entry[1];
                rgb[2] = entry[0];
            } else if (h.bits == 24) {
                const unsigned char* p = &row[static_cast<std::size_t>(x) * 3];
                rgb[0] = p[2];
                rgb[1] = p[1];
                rgb[2] = p[0];
            } else {
                const unsigned char* p = &row[static_cast<std::size_t>(x) * (h.bits / 8)];
                const uint32_t pixel = h.bits == 16 ? u16(p) : u32(p);
                rgb[0] = red.value(pixel);
                rgb[1] = green.value(pixel);
                rgb[2] = blue.value(pixel);
            }
            for (unsigned c = 0; c < 3; ++c)
                planes[c][offset + x] = rgb[c];
        }
    }
    return true;
}

bool openBmp(const ImageCodec& codec, const std::string& path, FileHandle& file, BmpHeader& header,
             NCore::MessageLog* log)
{
    file = codec.openFile(path, log);
    return file && readHeader(file.get(), path, header, log);
}

} // namespace

// Grey is spread over red, green and blue, and alpha composited on black.
BmpCodec::BmpCodec() : ImageCodec(ImageFormat::Bmp, "BMP", {".bmp"}, {".bmp"}) {}

bool BmpCodec::hasSignature(const unsigned char* bytes, std::size_t size) const
{
    return startsWith(bytes, size, "BM", 2);
}

bool BmpCodec::read(const std::string& path, uint64_t, DecodedImage& image, NCore::MessageLog* log) const
{
    FileHandle file(nullptr, &std::fclose);
    BmpHeader header;
    if (!openBmp(*this, path, file, header, log))
        return false;
    if (!image.allocate(header.width, header.height, 1, 3, log))
        return false;
    return readPixels(file.get(), path, header, image, log);
}

bool BmpCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    ImageHeader& result = info.header;
    FileHandle file(nullptr, &std::fclose);
    BmpHeader header;
    if (!openBmp(*this, path, file, header, log))
        return false;
    if (!DecodedImage::withinLimit(header.width, header.height, 1, log))
        return false;
    result.width = header.width;
    result.height = header.height;
    result.depth = 1;
    result.spectrum = 3;
    return true;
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
    std::vector<unsigned char> row(rowBytes, 0);
    for (uint32_t line = 0; ok && line < image.height; ++line) {
        picture.packRow(image.height - 1 - line, 0, rgb.data());
        for (uint32_t x = 0; x < image.width; ++x) {
            row[x * 3] = rgb[x * 3 + 2];
            row[x * 3 + 1] = rgb[x * 3 + 1];
            row[x * 3 + 2] = rgb[x * 3];
        }
        ok = file.write(row.data(), row.size());
    }
    if (!ok)
        NCore::reportError(log, "the BMP file cannot be written");
    return ok;
}

} // namespace NMedia
