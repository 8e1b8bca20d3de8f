#include "Media/Codecs/ExrCodec.h"

#include "Media/Codecs/RowStrips.h"

#include <ImfArray.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfRgbaFile.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace NMedia {

namespace {

enum class ExrKind { None, Rgb, Luminance, Chroma };

struct ExrLayout
{
    ExrKind kind = ExrKind::None;
    bool alpha = false;
    unsigned channels = 0;
};

ExrLayout describe(const Imf::Header& header)
{
    const Imf::ChannelList& list = header.channels();
    auto has = [&](const char* name) { return list.findChannel(name) != nullptr; };
    ExrLayout layout;
    layout.alpha = has("A");
    if (has("R") && has("G") && has("B"))
        layout.kind = ExrKind::Rgb;
    else if (has("Y") && (has("RY") || has("BY")))
        layout.kind = ExrKind::Chroma;
    else if (has("Y"))
        layout.kind = ExrKind::Luminance;
    const unsigned base = layout.kind == ExrKind::Luminance ? 1 : 3;
    layout.channels = layout.kind == ExrKind::None ? 0 : base + (layout.alpha ? 1 : 0);
    return layout;
}

bool size(const Imf::Header& header, uint64_t& width, uint64_t& height)
{
    const Imath::Box2i window = header.dataWindow();
    const int64_t w = int64_t(window.max.x) - window.min.x + 1;
    const int64_t h = int64_t(window.max.y) - window.min.y + 1;
    if (w <= 0 || h <= 0)
        return false;
    width = static_cast<uint64_t>(w);
    height = static_cast<uint64_t>(h);
    return true;
}

std::string damaged(const std::string& path, const std::string& reason)
{
    return "\"" + path + "\" is a damaged OpenEXR file" + (reason.empty() ? std::string() : ": " + reason);
}

// Lines of one compressed block of each method; only a hint for the strips' size.
int blockLines(Imf::Compression compression)
{
    switch (compression) {
    case Imf::NO_COMPRESSION:
    case Imf::RLE_COMPRESSION:
    case Imf::ZIPS_COMPRESSION:
        return 1;
    case Imf::ZIP_COMPRESSION:
    case Imf::PXR24_COMPRESSION:
        return 16;
    case Imf::DWAB_COMPRESSION:
        return 256;
    default:
        return 32;
    }
}

// The library decodes whole blocks of lines as floats into strips, interleaved; the strips reach the planar
// buffer multiplied onto the 8-bit scale.
void readRgb(Imf::InputFile& file, const ExrLayout& layout, DecodedImage& image)
{
    const Imath::Box2i window = file.header().dataWindow();
    const unsigned channels = layout.channels;
    const uint32_t width = image.width();
    const std::size_t pixelBytes = sizeof(float) * channels;
    const std::size_t rowBytes = pixelBytes * width;
    const std::size_t planeStep = image.planeSize();
    // Strips of whole blocks where the blocks are of a modest size; the library keeps the block it decoded
    // last, so strips that cut blocks cost a little more, not a second decoding.
    const uint32_t block = static_cast<uint32_t>(blockLines(file.header().compression()));
    const uint32_t lines =
        !file.header().hasTileDescription() && block * rowBytes <= (std::size_t(2) << 20) ? block : 1;
    DecodedStrips strips(
        image.height(), rowBytes,
        [&image, channels, width, planeStep](uint32_t y, unsigned char* samples) {
            spreadSamples(reinterpret_cast<const float*>(samples), channels, channels, width, 255.0f,
                          image.plane(0) + static_cast<std::size_t>(y) * width, planeStep);
        },
        lines);
    static const char* const rgbNames[4] = {"R", "G", "B", "A"};
    static const char* const greyNames[2] = {"Y", "A"};
    const char* const* names = layout.kind == ExrKind::Luminance ? greyNames : rgbNames;
    uint32_t first = 0;
    uint32_t count = 0;
    while (unsigned char* strip = strips.next(first, count)) {
        // The frame buffer is addressed by data-window coordinates.
        char* origin =
            reinterpret_cast<char*>(strip) -
            static_cast<std::ptrdiff_t>(window.min.x) * static_cast<std::ptrdiff_t>(pixelBytes) -
            (static_cast<std::ptrdiff_t>(window.min.y) + first) * static_cast<std::ptrdiff_t>(rowBytes);
        Imf::FrameBuffer frame;
        for (unsigned c = 0; c < channels; ++c)
            frame.insert(names[c], Imf::Slice(Imf::FLOAT, origin + c * sizeof(float), pixelBytes, rowBytes, 1,
                                              1, c == 3 ? 1.0 : 0.0));
        file.setFrameBuffer(frame);
        file.readPixels(window.min.y + static_cast<int>(first),
                        window.min.y + static_cast<int>(first + count - 1));
    }
    strips.finish();
}

void readChroma(const std::string& path, const ExrLayout& layout, DecodedImage& image)
{
    Imf::RgbaInputFile file(path.c_str());
    const Imath::Box2i window = file.dataWindow();
    const uint32_t width = image.width();
    Imf::Array2D<Imf::Rgba> rows(1, width);
    for (int y = window.min.y; y <= window.max.y; ++y) {
        file.setFrameBuffer(&rows[0][0] - window.min.x - static_cast<std::ptrdiff_t>(y) * width, 1, width);
        file.readPixels(y);
        const std::size_t offset = static_cast<std::size_t>(y - window.min.y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            const Imf::Rgba& p = rows[0][x];
            image.plane(0)[offset + x] = p.r;
            image.plane(1)[offset + x] = p.g;
            image.plane(2)[offset + x] = p.b;
            if (layout.alpha)
                image.plane(3)[offset + x] = p.a;
        }
    }
}

uint32_t littleEndian(const std::string& bytes, std::size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// A channel list is a run of (name, 16 bytes) entries ended by an empty name; a preview is its two sizes and
// four bytes a pixel.
bool plausibleValue(const std::string& type, const std::string& value)
{
    if (type == "preview")
        return value.size() >= 8 &&
               static_cast<uint64_t>(littleEndian(value, 0)) * littleEndian(value, 4) * 4 == value.size() - 8;
    // The library sizes its line and tile buffers by windows and tiles before a pixel is read, so they are
    // held to the pixel limit here.
    if (type == "box2i") {
        if (value.size() != 16)
            return false;
        const int64_t width = int64_t(static_cast<int32_t>(littleEndian(value, 8))) -
                              static_cast<int32_t>(littleEndian(value, 0)) + 1;
        const int64_t height = int64_t(static_cast<int32_t>(littleEndian(value, 12))) -
                               static_cast<int32_t>(littleEndian(value, 4)) + 1;
        return width > 0 && height > 0 &&
               DecodedImage::withinLimit(static_cast<uint64_t>(width), static_cast<uint64_t>(height), 1,
                                         nullptr);
    }
    if (type == "tiledesc")
        return value.size() == 9 &&
               DecodedImage::withinLimit(littleEndian(value, 0), littleEndian(value, 4), 1, nullptr);
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = value.find('\0', at);
        if (end == std::string::npos || end - at > 255)
            return false;
        if (end == at)
            return end + 1 == value.size();
        at = end + 1 + 16;
        if (at > value.size())
            return false;
    }
}

// Walks the header's attributes before the library sees them: it allocates an attribute by the size the file
// declares, so a few hostile bytes could ask for gigabytes. Every size must fit in what the file still holds.
bool plausibleHeader(const std::string& path, NCore::MessageLog* log)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long total = std::ftell(file.get());
    std::rewind(file.get());
    unsigned char start[8] = {};
    if (total < 8 || std::fread(start, 1, 8, file.get()) != 8) {
        NCore::reportError(log, damaged(path, "the header is cut short"));
        return false;
    }
    const unsigned flags = start[5] | start[6] << 8;
    if (flags & 0x08) {
        NCore::reportError(log, "\"" + path + "\" holds deep data, which cannot be read");
        return false;
    }
    const bool multiPart = (flags & 0x10) != 0;
    auto readText = [&](std::string& text) {
        text.clear();
        for (int c = std::fgetc(file.get()); c != 0; c = std::fgetc(file.get())) {
            if (c == EOF || text.size() > 255)
                return false;
            text.push_back(static_cast<char>(c));
        }
        return true;
    };
    for (int part = 0; part < 1024; ++part) {
        std::string name;
        std::string type;
        int attributes = 0;
        for (;;) {
            if (!readText(name)) {
                NCore::reportError(log, damaged(path, "the header is cut short"));
                return false;
            }
            if (name.empty())
                break;
            unsigned char size[4] = {};
            if (!readText(type) || std::fread(size, 1, 4, file.get()) != 4) {
                NCore::reportError(log, damaged(path, "the header is cut short"));
                return false;
            }
            const long length = static_cast<long>(static_cast<int32_t>(
                size[0] | size[1] << 8 | size[2] << 16 | static_cast<uint32_t>(size[3]) << 24));
            if (length < 0 || length > total - std::ftell(file.get())) {
                NCore::reportError(log, damaged(path, "an attribute is larger than the file"));
                return false;
            }
            // The values the library parses itself are checked against their size too, so that it never reads
            // past one into the next attribute's bytes.
            if (type == "chlist" || type == "preview" || type == "tiledesc" ||
                (type == "box2i" && name == "dataWindow")) {
                std::string value(static_cast<std::size_t>(length), '\0');
                if (std::fread(&value[0], 1, value.size(), file.get()) != value.size() ||
                    !plausibleValue(type, value)) {
                    NCore::reportError(log, damaged(path, "the attribute \"" + name + "\" is damaged"));
                    return false;
                }
            } else if (std::fseek(file.get(), length, SEEK_CUR) != 0) {
                NCore::reportError(log, damaged(path, "the header is cut short"));
                return false;
            }
            ++attributes;
        }
        // A single part ends with its header; parts end with an empty header.
        if (!multiPart || attributes == 0)
            return true;
    }
    NCore::reportError(log, damaged(path, "too many parts"));
    return false;
}

} // namespace

bool ExrCodec::read(const std::string& path, DecodedImage& image, NCore::MessageLog* log)
{
    if (!ImageFormats::checkFile(path, ImageFormat::Exr, log) || !plausibleHeader(path, log))
        return false;
    try {
        Imf::InputFile file(path.c_str());
        const ExrLayout layout = describe(file.header());
        uint64_t width = 0;
        uint64_t height = 0;
        if (!size(file.header(), width, height)) {
            NCore::reportError(log, damaged(path, "the picture has no pixels"));
            return false;
        }
        if (layout.kind == ExrKind::None) {
            NCore::reportError(log, "\"" + path + "\" holds neither colour nor luminance channels");
            return false;
        }
        if (!image.allocate(width, height, 1, layout.channels, log))
            return false;
        if (layout.kind == ExrKind::Chroma) {
            readChroma(path, layout, image);
            image.scale(255.0f);
        } else {
            readRgb(file, layout, image);
        }
    } catch (const std::exception& e) {
        NCore::reportError(log, damaged(path, e.what()));
        return false;
    }
    return true;
}

bool ExrCodec::readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log)
{
    if (!ImageFormats::checkFile(path, ImageFormat::Exr, log) || !plausibleHeader(path, log))
        return false;
    try {
        Imf::InputFile file(path.c_str());
        const ExrLayout layout = describe(file.header());
        if (layout.kind == ExrKind::None || !size(file.header(), header.width, header.height)) {
            NCore::reportError(log, "\"" + path + "\" holds neither colour nor luminance channels");
            return false;
        }
        header.depth = 1;
        header.spectrum = layout.channels;
    } catch (const std::exception& e) {
        NCore::reportError(log, damaged(path, e.what()));
        return false;
    }
    return true;
}

} // namespace NMedia
