// PNG files as downloads and copies broken off leave them: cut short inside their pixel data.

#include "Media/Codecs/RowStrips.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

using Severity = NCore::MessageLog::Severity;

// Where the pixel data of a PNG file begins: the data of its first IDAT chunk.
std::size_t pixelDataAt(const std::string& bytes)
{
    return bytes.find("IDAT") + 4;
}

// The file broken off after that fraction of what follows the start of its pixel data.
std::string cutAfter(const std::string& bytes, double fraction)
{
    const std::size_t data = pixelDataAt(bytes);
    return bytes.substr(0, data + static_cast<std::size_t>(fraction * double(bytes.size() - data)));
}

const float* rowOf(const MImage::Shared& image, unsigned channel, unsigned y)
{
    const std::size_t width = image->getWidth();
    return image->getPixels() + (channel * image->getHeight() + y) * width;
}

bool sameRow(const MImage::Shared& a, unsigned ya, const MImage::Shared& b, unsigned yb)
{
    for (unsigned c = 0; c < a->getSpectrum(); ++c)
        if (std::memcmp(rowOf(a, c, ya), rowOf(b, c, yb), a->getWidth() * sizeof(float)) != 0)
            return false;
    return true;
}

bool blackRow(const MImage::Shared& image, unsigned y)
{
    for (unsigned c = 0; c < image->getSpectrum(); ++c)
        for (unsigned x = 0; x < image->getWidth(); ++x)
            if (rowOf(image, c, y)[x] != 0.0f)
                return false;
    return true;
}

// How many rows from the top the picture read from a file cut short shows as the whole file does, when
// every row after them is 0; the height and one more when the picture is not of that form.
unsigned rowsShown(const MImage::Shared& cut, const MImage::Shared& whole)
{
    const unsigned height = static_cast<unsigned>(whole->getHeight());
    if (cut->getWidth() != whole->getWidth() || cut->getHeight() != height ||
        cut->getSpectrum() != whole->getSpectrum())
        return height + 1;
    unsigned shown = 0;
    while (shown < height && sameRow(cut, shown, whole, shown))
        ++shown;
    for (unsigned y = shown; y < height; ++y)
        if (!blackRow(cut, y))
            return height + 1;
    return shown;
}

std::vector<std::string> warningsOf(const NCore::MessageLog& log)
{
    return log.texts(Severity::Warning);
}

std::string bigEndian32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

uint32_t bigEndian32At(const std::string& bytes, std::size_t at)
{
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

// The signature and header of an RGB picture.
std::string pngStart(uint32_t width, uint32_t height, char bits = 8, bool interlaced = false)
{
    const std::string header = "IHDR" + bigEndian32(width) + bigEndian32(height) + bits +
                               std::string("\x02\0\0", 3) + char(interlaced ? 1 : 0);
    const auto check = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(header.data()), uInt(header.size())));
    return "\x89PNG\r\n\x1a\n" + bigEndian32(13) + header + bigEndian32(check);
}

} // namespace

// The rows decoded whole before the cut are the picture's, the rest black (and transparent where it has
// alpha), and a warning names the file; its information gives the whole size with the same warning. Noise
// fills the rows, so that the data kept tells how many rows a read can give: all but what the last piece
// libpng asks for holds.
TEST(PngCutShort, TheRowsBeforeTheCutAreShownAndTheRestIsBlack)
{
    ScratchFolder folder;
    const struct
    {
        const char* name;
        unsigned width, height, channels;
        int bits;
        double kept;
        bool palette;
    } cases[] = {{"rgb8", 64, 64, 3, 8, 0.5, false},         {"rgba16", 48, 40, 4, 16, 0.3, false},
                 {"grey-alpha8", 200, 30, 2, 8, 0.7, false}, {"thin", 1, 300, 3, 8, 0.5, false},
                 {"grey16", 90, 60, 1, 16, 0.9, false},      {"palette", 64, 64, 3, 8, 0.6, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = folder / (std::string(c.name) + ".png");
        PngOptions options;
        options.bits = c.bits;
        if (c.palette)
            for (unsigned i = 0; i < 256 * 3; ++i)
                options.palette.push_back(static_cast<unsigned char>(incompressible(i, 7, 1)));
        const int bits = c.bits;
        ASSERT_TRUE(writePng(
            whole, c.width, c.height, c.channels,
            [bits](unsigned x, unsigned y, unsigned k) {
                return bits == 16 ? incompressible(x, y, k) * 257 ^ incompressible(y, x, k)
                                  : incompressible(x, y, k);
            },
            options));
        const std::string bytes = readBytes(whole);
        const std::string path = folder / (std::string(c.name) + "-cut.png");
        ASSERT_TRUE(writeBytes(path, cutAfter(bytes, c.kept)));
        auto expected = MImage::Create();
        ASSERT_TRUE(expected->load(whole, 0));

        auto image = MImage::Create();
        ASSERT_TRUE(image->load(path, 0)) << image->messages().errorText();
        const std::string warning = "\"" + path + "\" is cut short: its last rows are missing";
        EXPECT_EQ(warningsOf(image->messages()), std::vector<std::string>{warning});
        const unsigned shown = rowsShown(image, expected);
        EXPECT_GE(shown, 1u);
        EXPECT_LT(shown, c.height);
        const std::size_t rowBytes = 1 + std::size_t(c.width) * (c.palette ? 1 : c.channels) * (c.bits / 8);
        const double dataKept = c.kept * double(bytes.size() - pixelDataAt(bytes));
        EXPECT_GE(double(shown + 2) * double(rowBytes), 0.94 * dataKept - 1024.0)
            << shown << " rows of " << rowBytes << " bytes from " << dataKept << " bytes kept";

        NCore::MessageLog log;
        const auto info = MImageInfo::Create(path, &log);
        ASSERT_TRUE(info) << log.errorText();
        EXPECT_EQ(info->getWidthValue(), c.width);
        EXPECT_EQ(info->getHeightValue(), c.height);
        EXPECT_EQ(warningsOf(log), std::vector<std::string>{warning});
    }
}

// A picture at a camera's size, cut in the middle, whose rows a helper thread stores while the next ones
// decode: the same picture without it.
TEST(PngCutShort, ALargePictureCutShortIsTheSameWithTheHelperThread)
{
    ScratchFolder folder;
    const unsigned width = 1024, height = 1536;
    ASSERT_TRUE(writePng(folder / "large.png", width, height, 3, incompressible));
    ASSERT_TRUE(writeBytes(folder / "cut.png", cutAfter(readBytes(folder / "large.png"), 0.4)));
    auto whole = MImage::Create();
    ASSERT_TRUE(whole->load(folder / "large.png", 0));
    std::vector<MImage::Shared> pictures;
    for (const HelperThreads use : {HelperThreads::Never, HelperThreads::Always}) {
        setHelperThreads(use);
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(folder / "cut.png", 0)) << image->messages().errorText();
        const unsigned shown = rowsShown(image, whole);
        EXPECT_GT(shown, height / 3);
        EXPECT_LT(shown, height / 2);
        pictures.push_back(image);
    }
    setHelperThreads(HelperThreads::WhileProcessorsAreFree);
    EXPECT_EQ(std::memcmp(pictures[0]->getPixels(), pictures[1]->getPixels(),
                          std::size_t(width) * height * 3 * sizeof(float)),
              0);
}

// A file whose pixel data breaks off before a whole row (or an interlaced one's whole first pass) has
// nothing of its picture to show: it is refused, with where it ends, and an image it was read into keeps
// what it held.
TEST(PngCutShort, NothingLeftIsRefusedWithTheReason)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeCutShortPng(folder / "first-row.png"));
    ASSERT_TRUE(writePng(folder / "plain.png", 64, 64, 3, incompressible));
    const std::string plain = readBytes(folder / "plain.png");
    ASSERT_TRUE(writeBytes(folder / "no-data.png", plain.substr(0, pixelDataAt(plain) - 8)));
    PngOptions interlaced;
    interlaced.interlaced = true;
    ASSERT_TRUE(writePng(folder / "laced.png", 64, 64, 3, incompressible, interlaced));
    // The first pass is a 64th of the pixels.
    ASSERT_TRUE(writeBytes(folder / "first-pass.png", cutAfter(readBytes(folder / "laced.png"), 0.01)));
    const struct
    {
        const char* name;
        const char* reason;
    } cases[] = {{"first-row.png", "is cut short: it ends inside its IDAT chunk"},
                 {"no-data.png", "is cut short: it ends before its picture"},
                 {"first-pass.png", "is cut short: it ends inside its IDAT chunk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        auto image = MImage::Create(3, 2, 1, 4);
        EXPECT_FALSE(image->load(path, 0));
        EXPECT_NE(image->messages().firstError().find("\"" + path + "\" " + c.reason), std::string::npos)
            << image->messages().firstError();
        EXPECT_EQ(image->getWidth(), 3u);
        EXPECT_EQ(image->getSpectrum(), 4u);
        NCore::MessageLog log;
        EXPECT_EQ(MImageInfo::Create(path, &log), nullptr);
        EXPECT_NE(log.firstError().find("\"" + path + "\" " + c.reason), std::string::npos)
            << log.firstError();
    }
}

// An interlaced file cut short shows the passes it holds whole, each of which covers the picture at its own
// detail, and the rows the next pass reached. Cut in its last pass, which gives the odd rows, its even rows
// are the picture's, and each odd row is either the picture's or, where the last pass did not come, the row
// above it. Cut in the second pass, every eighth pixel of every eighth row is there.
TEST(PngCutShort, AnInterlacedPictureShowsThePassesItHolds)
{
    ScratchFolder folder;
    const unsigned side = 64;
    PngOptions options;
    options.interlaced = true;
    ASSERT_TRUE(writePng(folder / "laced.png", side, side, 3, incompressible, options));
    const std::string bytes = readBytes(folder / "laced.png");
    ASSERT_TRUE(writeBytes(folder / "last-pass.png", cutAfter(bytes, 0.75)));
    ASSERT_TRUE(writeBytes(folder / "second-pass.png", cutAfter(bytes, 0.025)));
    auto whole = MImage::Create();
    ASSERT_TRUE(whole->load(folder / "laced.png", 0));

    for (const char* name : {"last-pass.png", "second-pass.png"}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(path, 0)) << image->messages().errorText();
        ASSERT_EQ(image->getWidth(), side);
        ASSERT_EQ(image->getHeight(), side);
        const std::string warning = "\"" + path + "\" is cut short: part of its picture lacks detail";
        EXPECT_EQ(warningsOf(image->messages()), std::vector<std::string>{warning});
        NCore::MessageLog log;
        ASSERT_TRUE(MImageInfo::Create(path, &log)) << log.errorText();
        EXPECT_EQ(warningsOf(log), std::vector<std::string>{warning});
    }

    auto last = MImage::Create();
    ASSERT_TRUE(last->load(folder / "last-pass.png", 0));
    unsigned given = 0, repeated = 0;
    for (unsigned y = 0; y < side; ++y) {
        SCOPED_TRACE(y);
        if (y % 2 == 0) {
            EXPECT_TRUE(sameRow(last, y, whole, y));
        } else if (sameRow(last, y, whole, y)) {
            ++given;
        } else {
            EXPECT_TRUE(sameRow(last, y, last, y - 1));
            ++repeated;
        }
    }
    EXPECT_GT(given, 0u);
    EXPECT_GT(repeated, 0u);

    auto second = MImage::Create();
    ASSERT_TRUE(second->load(folder / "second-pass.png", 0));
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned y = 0; y < side; y += 8)
            for (unsigned x = 0; x < side; x += 8)
                EXPECT_EQ(rowOf(second, c, y)[x], rowOf(whole, c, y)[x]) << x << "," << y;
}

// A file broken off between two of its pixel data chunks ends at no chunk's middle, yet its picture is cut
// short all the same: read as far as it goes, and told.
TEST(PngCutShort, AFileCutBetweenItsDataChunksIsReadAsFarAsItGoes)
{
    ScratchFolder folder;
    ASSERT_TRUE(writePng(folder / "chunks.png", 64, 64, 3, incompressible));
    const std::string bytes = readBytes(folder / "chunks.png");
    // The first chunk of data, its length before its name and its check after its data.
    const std::size_t data = pixelDataAt(bytes);
    const auto length = (uint32_t(uint8_t(bytes[data - 8])) << 24) |
                        (uint32_t(uint8_t(bytes[data - 7])) << 16) |
                        (uint32_t(uint8_t(bytes[data - 6])) << 8) | uint32_t(uint8_t(bytes[data - 5]));
    ASSERT_LT(data + length + 4 + 8, bytes.size());
    ASSERT_EQ(bytes.substr(data + length + 4 + 4, 4), "IDAT") << "the writer put the data in one chunk";
    const std::string path = folder / "between.png";
    ASSERT_TRUE(writeBytes(path, bytes.substr(0, data + length + 4)));
    auto whole = MImage::Create();
    ASSERT_TRUE(whole->load(folder / "chunks.png", 0));
    auto image = MImage::Create();
    ASSERT_TRUE(image->load(path, 0)) << image->messages().errorText();
    const unsigned shown = rowsShown(image, whole);
    EXPECT_GE(shown, 1u);
    EXPECT_LT(shown, 64u);
    const std::string warning = "\"" + path + "\" is cut short: its last rows are missing";
    EXPECT_EQ(warningsOf(image->messages()), std::vector<std::string>{warning});
    NCore::MessageLog log;
    ASSERT_TRUE(MImageInfo::Create(path, &log)) << log.errorText();
    EXPECT_EQ(warningsOf(log), std::vector<std::string>{warning});
}

// A file that declares a picture of gigabytes and holds a few rows of it is read at its size, with its
// warning, yet costs memory only for the rows it holds: neither its read into an image nor its information
// record makes the rows it never held resident. Measured in a process of its own.
TEST(PngCutShort, RowsAFileNeverHeldCostNoMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const unsigned side = 12000;
    // Five rows of grey 80 (the first as it is, the others as the row above) and half of a sixth.
    const std::string first = '\0' + std::string(side * 3, '\x50');
    const std::string above = '\2' + std::string(side * 3, '\0');
    const std::string rows = first + above + above + above + above + above.substr(0, side * 3 / 2);
    const std::string path = folder / "huge.png";
    ASSERT_TRUE(writeBytes(path, pngStart(side, side) + bigEndian32(1 << 20) + "IDAT" + deflatedSoFar(rows)));
    ASSERT_LT(readBytes(path).size(), 1024u);

    const auto readAndLook = [path]() -> std::string {
        auto image = MImage::Create();
        if (!image->load(path, 0))
            return "not read: " + image->messages().errorText();
        const std::string warning = "\"" + path + "\" is cut short: its last rows are missing";
        if (warningsOf(image->messages()) != std::vector<std::string>{warning})
            return "not the warning of a file cut short";
        if (image->getWidth() != side || image->getHeight() != side || image->getSpectrum() != 3)
            return "not read at its size";
        for (const unsigned y : {0u, 4u})
            if (rowOf(image, 2, y)[side - 1] != 80.0f)
                return "row " + std::to_string(y) + " is not the file's";
        for (const unsigned y : {5u, side - 1})
            if (rowOf(image, 0, y)[0] != 0.0f || rowOf(image, 2, y)[side - 1] != 0.0f)
                return "row " + std::to_string(y) + " is not black";
        image.reset();
        NCore::MessageLog log;
        if (!MImageInfo::Create(path, &log))
            return "no information: " + log.errorText();
        return {};
    };
    EXPECT_EXIT(exitWithPeakGrowth(readAndLook, peakAllowanceMiB(uint64_t(side) * side * 3), folder.path()),
                testing::ExitedWithCode(0), "");
}

// An interlaced file that declares a picture of gigabytes and holds a few rows of its first pass is refused,
// as having none of its picture left, by a read and by the information reader, and the refusal costs no
// memory for the rows the first pass would have spread over the picture. Measured in a process of its own.
TEST(PngCutShort, AnInterlacedFileCutInItsFirstPassCostsNoMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const unsigned side = 12000;
    for (const char bits : {8, 16}) {
        SCOPED_TRACE(int(bits));
        // Three rows of the first pass, which holds every eighth pixel of every eighth row, and half a
        // fourth.
        const std::size_t rowBytes = (side + 7) / 8 * 3 * std::size_t(bits / 8);
        const std::string first = '\0' + std::string(rowBytes, '\x50');
        const std::string above = '\2' + std::string(rowBytes, '\0');
        const std::string data = deflatedSoFar(first + above + above + above.substr(0, rowBytes / 2));
        const std::string path = folder / ("laced-" + std::to_string(int(bits)) + ".png");
        const std::string chunk = "IDAT" + data;
        const auto check =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size())));
        ASSERT_TRUE(writeBytes(path, pngStart(side, side, bits, true) + bigEndian32(uint32_t(data.size())) +
                                         chunk + bigEndian32(check)));
        ASSERT_LT(readBytes(path).size(), 256u);
        const std::string refusal = "\"" + path + "\" is cut short: none of its picture is left";
        const auto refused = [path, refusal]() -> std::string {
            auto image = MImage::Create();
            if (image->load(path, 0) || image->messages().firstError() != refusal)
                return "not refused so by a read: " + image->messages().errorText();
            NCore::MessageLog log;
            if (MImageInfo::Create(path, &log) || log.firstError() != refusal)
                return "not refused so by the information reader: " + log.errorText();
            return {};
        };
        EXPECT_EXIT(exitWithPeakGrowth(refused, peakAllowanceMiB(uint64_t(side) * side * 3), folder.path()),
                    testing::ExitedWithCode(0), "")
            << "each read refuses it with: " << refusal;
    }
}

// A file whose data holds every row, yet ends before its end chunk does: one whose data chunk declares the
// largest length a chunk may have and whose data runs to the end of the file (the second row filtered
// against the first), one whose data lacks only its checksum, an interlaced one with all its passes, and
// files whose data chunk is whole but that end inside the header of the end chunk, inside the end chunk's
// checksum, or before it. Every row is read as the data gives it, with a warning of where the file ends,
// by a read and by the information reader alike.
TEST(PngCutShort, EveryRowTheDataHoldsIsReadWhereTheFileEndsAfterIt)
{
    ScratchFolder folder;
    const struct
    {
        const char* name;
        unsigned width, height;
        bool interlaced;
        // The length the chunk declares, 0 for its own; the bytes of its data left out at its end; the bytes
        // of the end chunk (12) kept after a whole data chunk.
        uint32_t declared;
        std::size_t dataLeftOut;
        std::size_t endKept;
        // Where the file ends, as the warning says it; empty for inside its data chunk.
        const char* where;
    } cases[] = {{"two-rows", 3, 2, false, 0x7fffffff, 0, 0, ""},
                 {"no-checksum", 5, 4, false, 0, 4, 0, ""},
                 {"interlaced", 9, 9, true, 0x7fffffff, 0, 0, ""},
                 {"end-header", 5, 4, false, 0, 0, 5, "inside the header of a chunk"},
                 {"end-checksum", 5, 4, false, 0, 0, 10, "inside its IEND chunk, 2 bytes early"},
                 {"no-end", 5, 4, false, 0, 0, 0, "before its IEND chunk"},
                 {"interlaced-no-end", 9, 9, true, 0, 0, 0, "before its IEND chunk"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wholePath = folder / (std::string(c.name) + "-whole.png");
        PngOptions options;
        options.interlaced = c.interlaced;
        ASSERT_TRUE(writePng(wholePath, c.width, c.height, 3, incompressible, options));
        const std::string bytes = readBytes(wholePath);
        const std::size_t data = pixelDataAt(bytes);
        const uint32_t length = bigEndian32At(bytes, data - 8);
        ASSERT_EQ(bytes.compare(data + length + 4 + 4, 4, "IEND"), 0)
            << "the writer put the data in one chunk";
        const uint32_t declared = c.declared ? c.declared : length;
        const bool dataWhole = declared == length && c.dataLeftOut == 0;
        const std::string cut = bytes.substr(0, data - 8) + bigEndian32(declared) + "IDAT" +
                                bytes.substr(data, length - c.dataLeftOut) +
                                (dataWhole ? bytes.substr(data + length, 4 + c.endKept) : std::string());
        const std::string path = folder / (std::string(c.name) + ".png");
        ASSERT_TRUE(writeBytes(path, cut));
        const uint64_t early = uint64_t(data) + declared + 4 - cut.size();
        const std::string where = *c.where
                                      ? std::string(c.where)
                                      : "inside its IDAT chunk, " + std::to_string(early) + " bytes early";
        const std::string warning = "\"" + path + "\" is cut short after its whole picture: it ends " + where;

        auto whole = MImage::Create();
        ASSERT_TRUE(whole->load(wholePath, 0));
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(path, 0)) << image->messages().errorText();
        EXPECT_EQ(rowsShown(image, whole), c.height);
        NCore::MessageLog log;
        ASSERT_TRUE(MImageInfo::Create(path, &log)) << log.errorText();
        for (const auto& warnings : {warningsOf(image->messages()), warningsOf(log)}) {
            EXPECT_EQ(std::count(warnings.begin(), warnings.end(), warning), 1);
            for (const auto& text : warnings)
                EXPECT_EQ(text.find("is cut short: "), std::string::npos) << text;
        }
    }
}
