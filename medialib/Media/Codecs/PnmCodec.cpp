#include "Media/Codecs/PnmCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace NMedia {

struct PnmHeader
{
    int kind = 0; // 1 to 6, as in "P1" to "P6"
    uint64_t width = 0;
    uint64_t height = 0;
    uint32_t maximum = 1;
    unsigned channels = 1;
    bool plain() const { return kind <= 3; }
    bool bitmap() const { return kind == 1 || kind == 4; }
    ImageHeader picture() const { return ImageHeader{width, height, 1, channels}; }
};

namespace {

// The next decimal number, passing over blanks and comments; false at the end of the file or on anything
// else.
bool readNumber(std::FILE* file, uint64_t& value)
{
    int c = std::fgetc(file);
    for (;;) {
        if (c == '#') {
            while (c != EOF && c != '\n' && c != '\r')
                c = std::fgetc(file);
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            c = std::fgetc(file);
        } else {
            break;
        }
    }
    if (c < '0' || c > '9')
        return false;
    value = 0;
    while (c >= '0' && c <= '9') {
        if (value > (uint64_t(1) << 40))
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        c = std::fgetc(file);
    }
    // The one blank after the header's last number is part of the header. A comment straight after the
    // number runs to the end of its line, and that end is the blank.
    if (c == '#')
        while (c != EOF && c != '\n' && c != '\r')
            c = std::fgetc(file);
    if (c != EOF && !(c == ' ' || c == '\t' || c == '\n' || c == '\r'))
        std::ungetc(c, file);
    return true;
}

} // namespace

bool PnmCodec::readHeader(std::FILE* file, const std::string& path, PnmHeader& h,
                          NCore::MessageLog* log) const
{
    auto damaged = [&](const char* why) {
        NCore::reportError(log, "\"" + path + "\" is a damaged PNM file: " + why);
        return false;
    };
    unsigned char magic[2] = {};
    if (std::fread(magic, 1, 2, file) != 2 || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6')
        return damaged("no PNM signature");
    h.kind = magic[1] - '0';
    if (!readNumber(file, h.width) || !readNumber(file, h.height))
        return damaged("the size is missing");
    if (!h.bitmap()) {
        uint64_t maximum = 0;
        if (!readNumber(file, maximum) || maximum == 0 || maximum > 65535)
            return damaged("the maximum value is not between 1 and 65535");
        h.maximum = static_cast<uint32_t>(maximum);
    }
    h.channels = (h.kind == 3 || h.kind == 6) ? 3 : 1;
    return true;
}

bool PnmCodec::readPixels(std::FILE* file, const std::string& path, const PnmHeader& h, DecodedImage& image,
                          NCore::MessageLog* log) const
{
    const uint32_t width = image.width();
    const unsigned channels = h.channels;
    const std::size_t values = static_cast<std::size_t>(width) * channels;
    const bool wide = h.maximum > 255;
    const std::size_t rowBytes = h.plain() ? 0 : h.bitmap() ? (width + 7) / 8 : values * (wide ? 2 : 1);
    // Not cleared: a row of a wide picture cut short stays untouched past what the file holds.
    std::unique_ptr<float[]> row(new float[values]);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[rowBytes]);
    const float factor = h.bitmap() ? 255.0f : 255.0f / static_cast<float>(h.maximum);
    // The rows the file is long enough for are faulted in at once; those of a file cut short, never.
    struct stat status
    {
    };
    const long start = std::ftell(file);
    if (!h.plain() && start >= 0 && ::fstat(::fileno(file), &status) == 0 && status.st_size > start)
        image.rowsHeld(0, (uint64_t(status.st_size) - uint64_t(start)) / rowBytes);
    for (uint32_t y = 0; y < image.height(); ++y) {
        if (h.plain()) {
            for (std::size_t i = 0; i < values; ++i) {
                uint64_t number = 0;
                if (h.bitmap()) {
                    // Plain bitmaps may run their digits together.
                    int c = std::fgetc(file);
                    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '#') {
                        if (c == '#')
                            while (c != EOF && c != '\n')
                                c = std::fgetc(file);
                        c = std::fgetc(file);
                    }
                    if (c != '0' && c != '1')
                        goto cut;
                    number = c == '1' ? 0 : 1;
                } else if (!readNumber(file, number) || number > h.maximum) {
                    goto cut;
                }
                row[i] = static_cast<float>(number);
            }
        } else {
            if (std::fread(bytes.get(), 1, rowBytes, file) != rowBytes)
                goto cut;
            if (h.bitmap()) {
                for (uint32_t x = 0; x < width; ++x)
                    row[x] = (bytes[x / 8] >> (7 - x % 8)) & 1 ? 0.0f : 1.0f;
            } else if (wide) {
                for (std::size_t i = 0; i < values; ++i)
                    row[i] = static_cast<float>(
                        std::min<uint32_t>(bytes[2 * i] << 8 | bytes[2 * i + 1], h.maximum));
            } else {
                for (std::size_t i = 0; i < values; ++i)
                    row[i] = static_cast<float>(std::min<uint32_t>(bytes[i], h.maximum));
            }
        }
        image.storeRow(y, 0, row.get(), channels, factor);
    }
    return true;
cut:
    NCore::reportError(log, "\"" + path + "\" is a damaged PNM file: the pixels are cut short");
    return false;
}

// A pixmap has no alpha, yet it keeps the colours as they are rather than composite them.
PnmCodec::PnmCodec()
    : HeaderFirstCodec(
          ImageFormat::Pnm, "PNM", {".ppm", ".pgm", ".pbm", ".pnm"}, {".ppm"},
          WrittenChannels{/*grey*/ false, /*alpha*/ false, /*keepsAlpha*/ true, /*sixteenBits*/ true})
{
}

bool PnmCodec::hasSignature(const unsigned char* bytes, std::size_t size) const
{
    return size >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
}

bool PnmCodec::writeFile(const PictureToWrite& picture, NCore::AtomicFile& file, NCore::MessageLog* log) const
{
    const PlanarView& image = picture.pixels;
    const SampleLayout& layout = picture.layout;
    const bool grey = layout.channels == 1;
    const std::string head = std::string(grey ? "P5\n" : "P6\n") + std::to_string(image.width) + " " +
                             std::to_string(image.height) + "\n" + (layout.bits == 16 ? "65535" : "255") +
                             "\n";
    bool ok = file.write(head);
    const std::size_t rowBytes = layout.rowBytes(image.width);
    RowBatches rows(file, rowBytes, image.height);
    for (uint32_t y = 0; ok && y < image.height; ++y) {
        unsigned char* row = rows.row();
        picture.packRow(y, 0, row);
        if (layout.bits == 16) {
            // Samples are big-endian in the file.
            for (std::size_t i = 0; i + 1 < rowBytes; i += 2) {
                uint16_t v = 0;
                std::memcpy(&v, &row[i], 2);
                row[i] = static_cast<unsigned char>(v >> 8);
                row[i + 1] = static_cast<unsigned char>(v & 0xFF);
            }
        }
        ok = rows.written();
    }
    if (!ok)
        NCore::reportError(log, "the PNM file cannot be written");
    return ok;
}

} // namespace NMedia
