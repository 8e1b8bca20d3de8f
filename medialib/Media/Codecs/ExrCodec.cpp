#include "Media/Codecs/ExrCodec.h"

#include "Media/Codecs/RowStrips.h"

#include <ImfArray.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfRgbaFile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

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

// The library's reason for a failure, without the sentence that names the file ("Cannot read image file
// "...".", "Error reading pixel data from image file "..."."), which the refusal names already, and without
// its last full stop, as the other refusals have none.
std::string libraryReason(const std::string& path, std::string what)
{
    const std::string named = "\"" + path + "\". ";
    if (const std::size_t at = what.find(named); at != std::string::npos)
        what.erase(0, at + named.size());
    if (!what.empty() && what.back() == '.')
        what.pop_back();
    return what;
}

// Lines of one compressed block of each method, as the library groups them: the size of its buffers and the
// strips' size.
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

// Where the library is to find pixel (0, 0) of a frame buffer whose pixel (x, y) of the data window lies at
// `at`, the strides apart. For a window far from the origin that lies far outside the buffer, and an address
// computed from it as a pointer may run past the ends of memory, which a pointer may not: it is computed as a
// number, which wraps, and the library's own addressing of the window's pixels brings it back into the
// buffer.
char* frameOrigin(void* at, int64_t x, int64_t y, std::size_t xStride, std::size_t yStride)
{
    const uintptr_t offset = static_cast<uintptr_t>(x) * xStride + static_cast<uintptr_t>(y) * yStride;
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(at) - offset);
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
            image.rowArrives(y);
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
        Imf::FrameBuffer frame;
        for (unsigned c = 0; c < channels; ++c)
            frame.insert(names[c],
                         Imf::Slice(Imf::FLOAT,
                                    frameOrigin(strip + c * sizeof(float), window.min.x,
                                                int64_t(window.min.y) + first, pixelBytes, rowBytes),
                                    pixelBytes, rowBytes, 1, 1, c == 3 ? 1.0 : 0.0));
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
        file.setFrameBuffer(reinterpret_cast<Imf::Rgba*>(frameOrigin(
                                &rows[0][0], window.min.x, y, sizeof(Imf::Rgba), sizeof(Imf::Rgba) * width)),
                            1, width);
        file.readPixels(y);
        const std::size_t offset = static_cast<std::size_t>(y - window.min.y) * width;
        image.rowArrives(static_cast<uint32_t>(y - window.min.y));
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

int32_t signedLittleEndian(const std::string& bytes, std::size_t at)
{
    return static_cast<int32_t>(littleEndian(bytes, at));
}

// The library reads a value of these types at the type's own size, whatever size the file declares for it,
// and goes on with the next attribute after it: a walk that trusted the declaration would lose step with the
// library and leave the next attributes unseen.
int fixedValueSize(const std::string& type)
{
    static const std::pair<const char*, int> sizes[] = {{"box2i", 16},
                                                        {"box2f", 16},
                                                        {"chromaticities", 32},
                                                        {"compression", 1},
                                                        {"deepImageState", 1},
                                                        {"double", 8},
                                                        {"envmap", 1},
                                                        {"float", 4},
                                                        {"int", 4},
                                                        {"keycode", 28},
                                                        {"lineOrder", 1},
                                                        {"m33f", 36},
                                                        {"m33d", 72},
                                                        {"m44f", 64},
                                                        {"m44d", 128},
                                                        {"rational", 8},
                                                        {"tiledesc", 9},
                                                        {"timecode", 8},
                                                        {"v2i", 8},
                                                        {"v2f", 8},
                                                        {"v2d", 16},
                                                        {"v3i", 12},
                                                        {"v3f", 12},
                                                        {"v3d", 24}};
    for (const auto& [name, bytes] : sizes)
        if (type == name)
            return bytes;
    return -1;
}

// What one part's header says of the buffers the library makes for it, with the library's defaults for what
// the header leaves out.
struct ExrPartLayout
{
    struct Channel
    {
        unsigned bytes = 4;
        uint32_t xSampling = 1;
    };
    std::vector<Channel> channels;
    // Luminance with chroma, which its own reader turns into colour through lines of its own.
    bool chroma = false;
    // As the file gives it: the library refuses a number that names no method before it makes a buffer.
    int compression = Imf::ZIP_COMPRESSION;
    int64_t width = 64;
    int64_t height = 64;
    bool tiled = false;
    bool hasTiles = false;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
};

// A channel list is a run of (name, 16 bytes) entries ended by an empty name; the library reads up to that
// name whatever size is declared, so the run must end exactly where the declared size does.
bool readChannels(const std::string& value, std::vector<ExrPartLayout::Channel>& channels, bool& chroma)
{
    std::size_t at = 0;
    bool luminance = false;
    bool colour = false;
    for (;;) {
        const std::size_t end = value.find('\0', at);
        if (end == std::string::npos || end - at > 255)
            return false;
        if (end == at) {
            chroma = luminance && colour;
            return end + 1 == value.size();
        }
        const std::string name = value.substr(at, end - at);
        luminance = luminance || name == "Y";
        colour = colour || name == "RY" || name == "BY";
        at = end + 1 + 16;
        if (at > value.size())
            return false;
        ExrPartLayout::Channel channel;
        channel.bytes = littleEndian(value, end + 1) == Imf::HALF ? 2 : 4;
        channel.xSampling = std::max<uint32_t>(1, littleEndian(value, end + 9));
        channels.push_back(channel);
    }
}

// The values the library parses itself, which must fit their declared size, and those that size its buffers.
bool neededValue(const std::string& name, const std::string& type)
{
    return type == "chlist" || type == "preview" || type == "tiledesc" ||
           (type == "compression" && name == "compression") || (type == "box2i" && name == "dataWindow") ||
           (type == "string" && name == "type");
}

// A preview is its two sizes and four bytes a pixel. The library sizes its line and tile buffers by windows
// and tiles before a pixel is read, so tiles are held to the pixel limit here, and windows once the header
// is read.
bool readValue(const std::string& name, const std::string& type, const std::string& value,
               ExrPartLayout& part)
{
    if (type == "preview")
        return value.size() >= 8 &&
               static_cast<uint64_t>(littleEndian(value, 0)) * littleEndian(value, 4) * 4 == value.size() - 8;
    if (type == "chlist") {
        std::vector<ExrPartLayout::Channel> channels;
        bool chroma = false;
        if (!readChannels(value, channels, chroma))
            return false;
        if (name == "channels") {
            part.channels = std::move(channels);
            part.chroma = chroma;
        }
        return true;
    }
    if (type == "tiledesc") {
        if (name == "tiles") {
            part.hasTiles = true;
            part.tileWidth = littleEndian(value, 0);
            part.tileHeight = littleEndian(value, 4);
        }
        return DecodedImage::withinLimit({}, littleEndian(value, 0), littleEndian(value, 4), 1, nullptr);
    }
    if (type == "box2i") {
        part.width = int64_t(signedLittleEndian(value, 8)) - signedLittleEndian(value, 0) + 1;
        part.height = int64_t(signedLittleEndian(value, 12)) - signedLittleEndian(value, 4) + 1;
        return part.width > 0 && part.height > 0;
    }
    if (type == "compression")
        part.compression = static_cast<unsigned char>(value[0]);
    else if (type == "string")
        part.tiled = value == "tiledimage";
    return true;
}

int blockLinesOf(const ExrPartLayout& part)
{
    return part.compression < Imf::NUM_COMPRESSION_METHODS
               ? blockLines(static_cast<Imf::Compression>(part.compression))
               : 1;
}

constexpr double kMebibyte = 1024.0 * 1024.0;
// Small pictures may have blocks that overhang them by far; this much is never refused for that.
constexpr double kBlockBytesFloor = 64.0 * kMebibyte;

std::string mebibytes(double bytes)
{
    return std::to_string(static_cast<uint64_t>(std::ceil(bytes / kMebibyte))) + " MiB";
}

// The library decodes a part block by block (lines or a tile) into buffers of a block's size for every
// channel the file holds, and its decompressors keep buffers of the same size; a block may take no more than
// the decoded picture does (four float planes), so that a few bytes cannot ask for gigabytes. False, with the
// reason, when it would.
bool boundedBlocks(const ExrPartLayout& part, std::string& reason)
{
    const double budget =
        std::max(kBlockBytesFloor,
                 static_cast<double>(part.width) * static_cast<double>(part.height) * 4 * sizeof(float));
    double pixelBytes = 0.0;
    double lineBytes = 0.0;
    for (const auto& channel : part.channels) {
        pixelBytes += channel.bytes;
        lineBytes += channel.bytes * std::ceil(static_cast<double>(part.width) / channel.xSampling);
    }
    double block = 0.0;
    std::string what;
    if (part.tiled && part.hasTiles) {
        block = std::max(static_cast<double>(part.tileWidth) * part.tileHeight * pixelBytes,
                         // The picture's rows of a tile, which the reader keeps to hand out lines.
                         static_cast<double>(part.tileHeight) * static_cast<double>(part.width) * 4 *
                             sizeof(float));
        what = "a tile of " + std::to_string(part.tileWidth) + " x " + std::to_string(part.tileHeight) +
               " pixels";
    } else {
        const int lines = blockLinesOf(part);
        block = lineBytes * lines;
        what = "a block of " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
    }
    // The reader of luminance and chroma filters through 32 lines of four half floats a pixel.
    const double chromaLines = part.chroma ? 32.0 * static_cast<double>(part.width) * 4 * 2 : 0.0;
    if (chromaLines > block) {
        block = chromaLines;
        what = "its luminance and chroma";
    }
    if (block <= budget)
        return true;
    reason = "decoding " + what + " would take " + mebibytes(block) + ", more than the " + mebibytes(budget) +
             " its picture takes";
    return false;
}

// Walks the header's attributes before the library sees them, stepping through them as the library will: the
// library allocates an attribute by the size the file declares and its buffers by the window, tiles and
// channels the values describe, so a few hostile bytes could ask for gigabytes. Every size must fit in what
// the file still holds, every value of a fixed-size type must be declared at that size, and the buffers the
// values call for must be bounded.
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
    std::vector<ExrPartLayout> parts;
    for (int part = 0; part < 1024; ++part) {
        ExrPartLayout layout;
        layout.tiled = !multiPart && (flags & 0x02) != 0;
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
            const int fixed = fixedValueSize(type);
            if (fixed >= 0 && length != fixed) {
                NCore::reportError(log,
                                   damaged(path, "the attribute \"" + name + "\" holds " +
                                                     std::to_string(length) + " bytes where its type \"" +
                                                     type + "\" has " + std::to_string(fixed)));
                return false;
            }
            // The values the library parses itself are checked against their size too, so that it never reads
            // past one into the next attribute's bytes.
            if (neededValue(name, type)) {
                std::string value(static_cast<std::size_t>(length), '\0');
                if (std::fread(value.data(), 1, value.size(), file.get()) != value.size() ||
                    !readValue(name, type, value, layout)) {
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
        if (attributes > 0)
            parts.push_back(std::move(layout));
        if (!multiPart || attributes == 0)
            break;
        if (part == 1023) {
            NCore::reportError(log, damaged(path, "too many parts"));
            return false;
        }
    }
    for (const auto& part : parts) {
        if (!DecodedImage::withinLimit(path, static_cast<uint64_t>(part.width),
                                       static_cast<uint64_t>(part.height), 1, log))
            return false;
        std::string reason;
        if (!boundedBlocks(part, reason)) {
            NCore::reportError(log, damaged(path, reason));
            return false;
        }
    }
    return true;
}

} // namespace

ExrCodec::ExrCodec() : ImageCodec(ImageFormat::Exr, "OpenEXR", {".exr"}) {}

bool ExrCodec::hasSignature(const unsigned char* bytes, std::size_t size) const
{
    return startsWith(bytes, size, "\x76\x2f\x31\x01", 4);
}

bool ExrCodec::read(const std::string& path, uint64_t, DecodedImage& image, NCore::MessageLog* log) const
{
    if (!checkFile(path, log) || !plausibleHeader(path, log))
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
        NCore::reportError(log, damaged(path, libraryReason(path, e.what())));
        return false;
    }
    return true;
}

bool ExrCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    if (!checkFile(path, log) || !plausibleHeader(path, log))
        return false;
    ImageHeader& header = info.header;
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
        NCore::reportError(log, damaged(path, libraryReason(path, e.what())));
        return false;
    }
    return true;
}

} // namespace NMedia
