#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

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

// Both readers refuse the file, or the information reader reads it; every refusal names the file.
void expectRefusedByName(const std::string& path, bool infoMayRead = false)
{
    SCOPED_TRACE(path);
    auto image = MImage::Create();
    EXPECT_FALSE(image->load(path, 0));
    expectNamed(image->messages(), path);
    NCore::MessageLog log;
    const bool described = MImageInfo::Create(path, &log) != nullptr;
    if (!described || !infoMayRead)
        expectNamed(log, path);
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

} // namespace

// A file refused for the size of its picture, for having none, or for being damaged or cut short is named
// in every message, by every reader and by the information readers.
TEST(ImageRefusals, EveryRefusalNamesTheFile)
{
    ScratchFolder folder;
    const SampleFunction sample = gradient(255);
    ASSERT_TRUE(writePng(folder / "big.png", 8, 8, 3, sample));
    ASSERT_TRUE(writeJpeg(folder / "big.jpg", 8, 8, JpegColours::Rgb, sample));
    ASSERT_TRUE(writeTiff(folder / "big.tif", 8, 8, 3, sample));
    ASSERT_TRUE(writeExr(folder / "big.exr", 8, 8, 3, sample));
    GifFrame frame;
    frame.width = frame.height = 8;
    frame.indexes.assign(64, 1);
    ASSERT_TRUE(writeGif(folder / "big.gif", 8, 8, 0, {0, 0, 0, 255, 255, 255}, {frame}));
    ASSERT_TRUE(writeBytes(folder / "big.bmp", bmpHeader(8, 8, 24) + std::string(8 * 24, '\x40')));
    ASSERT_TRUE(writeBytes(folder / "big.ppm", "P6 8 8 255\n" + std::string(8 * 24, '\x40')));

    // Pictures above the pixel limit.
    const uint64_t limit = MImage::getPixelLimit();
    MImage::setPixelLimit(63);
    for (const char* name : {"big.png", "big.jpg", "big.tif", "big.exr", "big.gif", "big.bmp", "big.ppm"})
        expectRefusedByName(folder / name, /*infoMayRead*/ true);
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
        if (peak.available())
            EXPECT_LE(peak.growthMiB(), allowedMiB) << "of a picture declaring " << values << " samples";
    }
}
