#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

void expectNamed(const NCore::MessageLog& log, const std::string& path)
{
    EXPECT_TRUE(namesInEveryError(log, path)) << log.errorText();
}

// Whether the first error names the file once, at its start, and goes on with the reason given.
bool saysWhy(const NCore::MessageLog& log, const std::string& path, const std::string& reason)
{
    const std::string error = log.firstError();
    const std::string named = "\"" + path + "\"";
    return error.rfind(named + " " + reason, 0) == 0 && error.find(path, named.size()) == std::string::npos;
}

// Both readers refuse the file (its frame given), or the information reader reads it; every refusal names
// the file, and says the reason when one is given.
void expectRefusedByName(const std::string& path, bool infoMayRead = false, const std::string& reason = {},
                         uint64_t frame = 0)
{
    SCOPED_TRACE(path);
    auto image = MImage::Create();
    EXPECT_FALSE(image->load(path, frame));
    expectNamed(image->messages(), path);
    if (!reason.empty()) {
        EXPECT_TRUE(saysWhy(image->messages(), path, reason)) << image->messages().firstError();
    }
    NCore::MessageLog log;
    const bool described = MImageInfo::Create(path, &log) != nullptr;
    if (described && infoMayRead)
        return;
    expectNamed(log, path);
    if (!reason.empty()) {
        EXPECT_TRUE(saysWhy(log, path, reason)) << log.firstError();
    }
}

// The header of an uncompressed BMP file of a 40-byte information header, with the pixel data right after
// it (and after a palette of `colours` entries, which the caller appends).
std::string bmpHeader(int32_t width, int32_t height, uint16_t bits, uint32_t colours = 0)
{
    const uint32_t offset = 14 + 40 + 4 * colours;
    return "BM" + littleEndian(4, 0) + littleEndian(4, 0) + littleEndian(4, offset) + littleEndian(4, 40) +
           littleEndian(4, static_cast<uint32_t>(width)) + littleEndian(4, static_cast<uint32_t>(height)) +
           littleEndian(2, 1) + littleEndian(2, bits) + littleEndian(4, 0) + littleEndian(4, 0) +
           littleEndian(4, 2835) + littleEndian(4, 2835) + littleEndian(4, colours) + littleEndian(4, 0);
}

// Pictures of 8 x 8 pixels named stem and the extension, written by the codec libraries: PNG, JPEG, TIFF,
// OpenEXR and, of one frame of two colours on a screen of the size given, GIF.
bool writeSmallPictures(const ScratchFolder& folder, const std::string& stem, int gifScreen = 8)
{
    const SampleFunction sample = gradient(255);
    GifFrame frame;
    frame.width = frame.height = 8;
    frame.indexes.assign(64, 1);
    return writePng(folder / (stem + ".png"), 8, 8, 3, sample) &&
           writeJpeg(folder / (stem + ".jpg"), 8, 8, JpegColours::Rgb, sample) &&
           writeTiff(folder / (stem + ".tif"), 8, 8, 3, sample) &&
           writeExr(folder / (stem + ".exr"), 8, 8, 3, sample) &&
           writeGif(folder / (stem + ".gif"), gifScreen, gifScreen, 0, {0, 0, 0, 255, 255, 255}, {frame});
}

} // namespace

// A file refused for the size of its picture, for having none, or for being damaged or cut short is named
// in every message, by every reader and by the information readers.
TEST(ImageRefusals, EveryRefusalNamesTheFile)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeSmallPictures(folder, "big"));
    ASSERT_TRUE(writeBytes(folder / "big.bmp", bmpHeader(8, 8, 24) + std::string(8 * 24, '\x40')));
    ASSERT_TRUE(writeBytes(folder / "big.ppm", "P6 8 8 255\n" + std::string(8 * 24, '\x40')));

    // Pictures above the pixel limit.
    const uint64_t limit = MImage::getPixelLimit();
    MImage::setPixelLimit(63);
    for (const char* name : {"big.png", "big.jpg", "big.tif", "big.exr", "big.gif", "big.bmp", "big.ppm"})
        expectRefusedByName(folder / name);
    MImage::setPixelLimit(limit);

    // Pictures without pixels, and damaged or cut files.
    ASSERT_TRUE(writeBytes(folder / "none.bmp", bmpHeader(0, 4, 24)));
    ASSERT_TRUE(writeBytes(folder / "none.ppm", "P5 0 4 255\n"));
    ASSERT_TRUE(writeBytes(folder / "none.gif", std::string("GIF89a\0\0\0\0\0\0\0;", 14)));
    ASSERT_TRUE(writeBytes(folder / "cut.bmp", bmpHeader(8, 8, 24) + std::string(40, '\x40')));
    ASSERT_TRUE(writeBytes(folder / "cut.ppm", "P6 8 8 255\n" + std::string(40, '\x40')));
    const std::string tiff = readBytes(folder / "big.tif");
    ASSERT_TRUE(writeBytes(folder / "cut.tif", tiff.substr(0, tiff.size() / 2)));
    ASSERT_TRUE(writeBytes(folder / "header.bmp", "BM" + littleEndian(4, 0)));
    ASSERT_TRUE(writeBytes(folder / "garbage.nef", std::string(300, 'x')));
    for (const char* name : {"none.bmp", "none.ppm", "none.gif", "cut.tif", "header.bmp", "garbage.nef"})
        expectRefusedByName(folder / name);
    // The header of a cut file still tells the picture's size.
    for (const char* name : {"cut.bmp", "cut.ppm"})
        expectRefusedByName(folder / name, /*infoMayRead*/ true);

    // Refusals that say what is wrong in so many words, the file's name once: a JPEG of a count of channels
    // that has no colours, a GIF cut short in its header, inside its frame or before the frame asked for, a
    // frame asked for that the file does not hold, and OpenEXR files the library refuses, in its words.
    ASSERT_TRUE(writeJpeg(folder / "two-channels.jpg", 8, 8, JpegColours::TwoChannels, gradient(255)));
    const std::string gif = readBytes(folder / "big.gif");
    const std::string exr = readBytes(folder / "big.exr");
    std::string compression = exr;
    compression[compression.find(std::string("compression\0compression\0", 24)) + 28] = 42;
    const struct
    {
        const char* name;
        std::string bytes;
        uint64_t frame;
        bool infoMayRead;
        const char* reason;
    } said[] = {
        {"two-channels.jpg", readBytes(folder / "two-channels.jpg"), 0, false,
         "is a JPEG file of 2 channels: JPEG of other than one, three or four channels is not supported"},
        {"cut-header.gif", gif.substr(0, 16), 0, false, "is cut short: it ends before its picture"},
        {"cut-frame.gif", gif.substr(0, gif.size() - 5), 0, true, "is cut short: it ends inside frame 0"},
        {"no-trailer.gif", gif.substr(0, gif.size() - 1), 1, true, "is cut short: it ends before frame 1"},
        {"one-frame.gif", gif, 1, true, "has no frame 1"},
        {"cut.exr", exr.substr(0, exr.size() - 30), 0, true, "is a damaged OpenEXR file: Early end of file"},
        {"compression.exr", compression, 0, false,
         "is a damaged OpenEXR file: Unknown compression type in image header"},
    };
    for (const auto& c : said) {
        ASSERT_TRUE(writeBytes(folder / c.name, c.bytes));
        expectRefusedByName(folder / c.name, c.infoMayRead, c.reason, c.frame);
    }
}

namespace {

void putBigEndian(std::string& bytes, std::size_t at, unsigned count, uint32_t value)
{
    for (unsigned i = 0; i < count; ++i)
        bytes[at + i] = char(value >> (8 * (count - 1 - i)));
}

// A PNG file with its header declaring width x height, its check made anew.
std::string pngDeclaring(std::string bytes, uint32_t width, uint32_t height)
{
    const std::size_t header = bytes.find("IHDR");
    putBigEndian(bytes, header + 4, 4, width);
    putBigEndian(bytes, header + 8, 4, height);
    const auto* start = reinterpret_cast<const Bytef*>(bytes.data() + header);
    putBigEndian(bytes, header + 17, 4, uint32_t(crc32(0, start, 17)));
    return bytes;
}

// A JPEG file libjpeg wrote with its frame header declaring width x height.
std::string jpegDeclaring(std::string bytes, uint32_t width, uint32_t height)
{
    const std::size_t frame = bytes.find("\xFF\xC0");
    putBigEndian(bytes, frame + 5, 2, height);
    putBigEndian(bytes, frame + 7, 2, width);
    return bytes;
}

// A little-endian TIFF file with its first directory declaring width x height in one strip.
std::string tiffDeclaring(std::string bytes, uint32_t width, uint32_t height)
{
    const auto read = [&](std::size_t at, unsigned count) {
        uint32_t value = 0;
        for (unsigned i = count; i-- > 0;)
            value = value << 8 | uint8_t(bytes[at + i]);
        return value;
    };
    const uint32_t directory = read(4, 4);
    for (uint32_t i = 0, entries = read(directory, 2); i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        const uint32_t tag = read(entry, 2);
        const unsigned size = read(entry + 2, 2) == 3 ? 2 : 4;
        const uint32_t value = tag == 256 ? width : tag == 257 || tag == 278 ? height : 0;
        for (unsigned k = 0; value && k < size; ++k)
            bytes[entry + 8 + k] = char(value >> (8 * k));
    }
    return bytes;
}

// An OpenEXR file with its data window declaring width x height.
std::string exrDeclaring(std::string bytes, uint32_t width, uint32_t height)
{
    const std::string name("dataWindow\0box2i\0", 17);
    const std::size_t value = bytes.find(name) + name.size() + 4;
    bytes.replace(value, 16,
                  littleEndian(4, 0) + littleEndian(4, 0) + littleEndian(4, width - 1) +
                      littleEndian(4, height - 1));
    return bytes;
}

} // namespace

// A file that declares more pixels than an image may hold is refused for it, in these words, by a read and by
// the information reader alike, before anything of its picture is decoded: PNG, JPEG and camera raw files
// whose few bytes of data the decoders would otherwise read, the others from their headers.
TEST(ImageRefusals, APictureAboveThePixelLimitIsRefusedByEveryReader)
{
    ScratchFolder folder;
    const uint32_t side = 20000;
    ASSERT_GT(uint64_t(side) * side, MImage::getPixelLimit());
    ASSERT_TRUE(writeSmallPictures(folder, "small", int(side)));
    ASSERT_TRUE(writeDng(folder / "small.nef"));
    const std::string png = readBytes(folder / "small.png");
    const std::pair<const char*, std::string> files[] = {
        {"huge.png", pngDeclaring(png, side, side)},
        // Cut short, which the information reader would decode to tell what a read finds.
        {"huge-cut.png", pngDeclaring(png, side, side).substr(0, png.size() - 20)},
        {"huge.jpg", jpegDeclaring(readBytes(folder / "small.jpg"), side, side)},
        {"huge.tif", tiffDeclaring(readBytes(folder / "small.tif"), side, side)},
        {"huge.exr", exrDeclaring(readBytes(folder / "small.exr"), side, side)},
        {"huge.gif", readBytes(folder / "small.gif")},
        {"huge.bmp", bmpHeader(int32_t(side), int32_t(side), 24) + std::string(64, '\x40')},
        {"huge.ppm", "P6 20000 20000 255\n" + std::string(64, '\x40')},
        {"huge.nef", dngDeclaring(readBytes(folder / "small.nef"), side, side)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        ASSERT_TRUE(writeBytes(path, bytes));
        const std::string refusal = "\"" + path +
                                    "\" cannot be read: its picture of 20000 x 20000 pixels is " +
                                    "larger than the 268435456 pixels an image may hold";
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        EXPECT_EQ(image->messages().firstError(), refusal);
        NCore::MessageLog log;
        EXPECT_FALSE(MImageInfo::Create(path, &log));
        EXPECT_EQ(log.firstError(), refusal);
    }
}

// A file that declares a picture of gigabytes and ends after a few rows makes no more of it resident than
// a band of rows beyond what it holds.
TEST(ImageRefusals, AFileCutShortNeverMakesItsWholePictureResident)
{
    ScratchFolder folder;
    // 37 x 4194583 pixels of 16 bits, 76 bytes a row: 1762 bytes hold 22 rows.
    const std::string bmp = bmpHeader(37, 4194583, 16);
    ASSERT_TRUE(writeBytes(folder / "tall.bmp", bmp + std::string(1762 - bmp.size(), '\x11')));
    const std::string ppm = "P6 12000 12000\n255\n";
    ASSERT_TRUE(writeBytes(folder / "wide.ppm", ppm + std::string(118 - ppm.size(), '\x22')));
    const std::pair<const char*, uint64_t> files[] = {{"tall.bmp", 37ull * 4194583 * 3},
                                                      {"wide.ppm", 12000ull * 12000 * 3}};
    for (const auto& [name, values] : files) {
        SCOPED_TRACE(name);
        ASSERT_LT(std::filesystem::file_size(folder / name), 64u << 10);
        const long allowedMiB = peakAllowanceMiB(values);
        const PeakMemory peak;
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(folder / name, 0));
        expectNamed(image->messages(), folder / name);
        if (peak.available()) {
            EXPECT_LE(peak.growthMiB(), allowedMiB) << "of a picture declaring " << values << " samples";
        }
    }
}
