#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// A BMP file as a writer would lay it out: file header, information header of any size (the OS/2 one of 12
// bytes, those of OS/2 2.x from 16 bytes, the Windows ones of 40 to 124), colour masks after a 40-byte
// header, the palette and the pixel data.
struct Bmp
{
    uint32_t infoSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colours = 0;
    // In the header from 52 bytes on (the alpha mask from 56), after a 40-byte one.
    std::vector<uint32_t> masks;
    // Red, green, blue.
    std::vector<std::array<unsigned char, 3>> palette;
    std::string pixels;
    // Where the pixel data is said to begin; 0 for right after the palette.
    uint32_t offset = 0;

    std::string bytes() const
    {
        std::string info;
        if (infoSize == 12) {
            info = littleEndian(4, 12) + littleEndian(2, static_cast<uint16_t>(width)) +
                   littleEndian(2, static_cast<uint16_t>(height)) + littleEndian(2, 1) +
                   littleEndian(2, bits);
        } else {
            info = littleEndian(4, infoSize) + littleEndian(4, static_cast<uint32_t>(width)) +
                   littleEndian(4, static_cast<uint32_t>(height)) + littleEndian(2, 1) +
                   littleEndian(2, bits) + littleEndian(4, compression) +
                   littleEndian(4, static_cast<uint32_t>(pixels.size())) + littleEndian(4, 2835) +
                   littleEndian(4, 2835) + littleEndian(4, colours) + littleEndian(4, 0);
            if (infoSize >= 52)
                for (uint32_t mask : masks)
                    info += littleEndian(4, mask);
            info.resize(infoSize, '\0');
        }
        std::string after;
        if (infoSize < 52)
            for (uint32_t mask : masks)
                after += littleEndian(4, mask);
        for (const auto& entry : palette) {
            after += {static_cast<char>(entry[2]), static_cast<char>(entry[1]), static_cast<char>(entry[0])};
            if (infoSize != 12)
                after += '\0';
        }
        const uint32_t start = static_cast<uint32_t>(14 + info.size() + after.size());
        const uint32_t at = offset ? offset : start;
        return "BM" + littleEndian(4, start + static_cast<uint32_t>(pixels.size())) + littleEndian(4, 0) +
               littleEndian(4, at) + info + after + pixels;
    }
};

const std::vector<std::array<unsigned char, 3>> fivePalette = {
    {{0, 0, 0}}, {{255, 0, 0}}, {{0, 255, 0}}, {{0, 0, 255}}, {{255, 255, 255}}};

MImage::Shared readPicture(const std::string& path)
{
    auto image = MImage::Create();
    EXPECT_TRUE(image->load(path, 0)) << path << ": " << image->messages().errorText();
    return image;
}

// The picture's pixels, channel after channel of each, row after row from the top.
std::vector<float> valuesTopDown(const MImage::Shared& image)
{
    std::vector<float> values;
    const uint64_t w = image->getWidth();
    const uint64_t h = image->getHeight();
    const uint64_t s = image->getSpectrum();
    for (uint64_t y = 0; y < h; ++y)
        for (uint64_t x = 0; x < w; ++x)
            for (uint64_t c = 0; c < s; ++c)
                values.push_back(image->getPixels()[(c * h + y) * w + x]);
    return values;
}

// The colours of palette entries, row after row from the top.
std::vector<float> paletteColours(const std::vector<unsigned>& indexes)
{
    std::vector<float> values;
    for (unsigned index : indexes)
        for (unsigned c = 0; c < 3; ++c)
            values.push_back(fivePalette[index][c]);
    return values;
}

// A run-length coded picture (compression 1 of 8 bits, 2 of 4) of the five-entry palette.
Bmp runLengthCoded(uint32_t compression, uint16_t bits, int32_t width, int32_t height,
                   const std::string& data)
{
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bits = bits;
    bmp.compression = compression;
    bmp.palette = fivePalette;
    bmp.colours = 5;
    bmp.pixels = data;
    return bmp;
}

// A BMP file and what reading it gives: its pixels, row after row from the top, of as many channels.
struct BmpRead
{
    const char* name;
    Bmp file;
    std::vector<float> expected;
    unsigned channels;
};

// Each file written to the folder and read: the picture has the pixels and channels of the case, and so
// does the information read from the file.
void expectReads(const ScratchFolder& folder, const std::vector<BmpRead>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(folder / c.name, c.file.bytes()));
        auto image = readPicture(folder / c.name);
        EXPECT_EQ(image->getSpectrum(), c.channels);
        EXPECT_EQ(valuesTopDown(image), c.expected);
        const auto info = MImageInfo::Create(folder / c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getSpectrumValue(), c.channels);
    }
}

} // namespace

// Run-length coded pictures of 8 and 4 bits: runs, literal stretches (padded to 16-bit words), moves within
// and across lines, the ends of lines and of the picture; the pixels a file skips take the first entry.
TEST(BmpReader, RunLengthCodedPictures)
{
    ScratchFolder folder;
    const auto coded = runLengthCoded;
    const std::string eol("\0\0", 2), eob("\0\1", 2);
    expectReads(
        folder,
        {{"rle8.bmp",
          // Bottom line: a run and a run; then a literal of three (padded) that leaves the last pixel;
          // then a move two to the right and a run, and the end of the picture.
          coded(1, 8, 4, 3,
                std::string("\3\1\1\2", 4) + eol + std::string("\0\3\3\4\3\0", 6) + eol +
                    std::string("\0\2\2\0\2\4", 6) + eob),
          paletteColours({0, 0, 4, 4, 3, 4, 3, 0, 1, 1, 1, 2}), 3},
         {"rle8-move.bmp",
          // A pixel, a move one across and one up, a pixel, and the end: the rest is the first entry.
          coded(1, 8, 3, 3, std::string("\1\1\0\2\1\1\1\2", 8) + eob),
          paletteColours({0, 0, 0, 0, 0, 2, 1, 0, 0}), 3},
         {"rle4.bmp",
          // Bottom line: a run of five alternating nibbles; top line: a literal of three nibbles in a
          // 16-bit word, a run of two.
          coded(2, 4, 5, 2, std::string("\5\x12", 2) + eol + std::string("\0\3\x34\x30\2\x44", 6) + eob),
          paletteColours({3, 4, 3, 4, 4, 1, 2, 1, 2, 1}), 3},
         {"rle4-unended.bmp",
          // The file ends with its last line, without the marks that end it.
          coded(2, 4, 2, 1, std::string("\2\x31", 2)), paletteColours({3, 1}), 3}});
}

// A run or a literal stretch that goes past the end of its line is cut there, and so is what follows it on
// that line: a line's data never reaches into another, which begins only at an end of line or a move.
TEST(BmpReader, RunsPastTheEndOfALineAreCutThere)
{
    ScratchFolder folder;
    const auto coded = [](uint32_t compression, uint16_t bits, int32_t width, const std::string& data) {
        return runLengthCoded(compression, bits, width, 2, data);
    };
    const std::string eol("\0\0", 2), eob("\0\1", 2);
    expectReads(
        folder,
        {// Five pixels on a line of three, and the end of the picture: the top line keeps the first entry.
         {"rle8-long-run.bmp", coded(1, 8, 3, std::string("\5\1", 2) + eob),
          paletteColours({0, 0, 0, 1, 1, 1}), 3},
         // A run past the end, another run on the same line, and the top line's own run.
         {"rle8-run-after-the-end.bmp",
          coded(1, 8, 3, std::string("\4\1\2\2", 4) + eol + std::string("\3\3", 2) + eob),
          paletteColours({3, 3, 3, 1, 1, 1}), 3},
         // A literal stretch of three (padded) on a line of two.
         {"rle8-long-literal.bmp", coded(1, 8, 2, std::string("\0\3\1\2\3\0", 6) + eob),
          paletteColours({0, 0, 1, 2}), 3},
         // Five alternating nibbles on a line of three.
         {"rle4-long-run.bmp", coded(2, 4, 3, std::string("\5\x12", 2) + eob),
          paletteColours({0, 0, 0, 1, 2, 1}), 3}});
}

// A run-length coded picture of 16384 x 16384 pixels whose data draws a few pixels on its bottom lines and
// ends the picture costs memory where it draws: the lines it gives no pixel of show the first entry, black,
// in pages the system makes black. Where the first entry is not black, such lines show it all the same.
// Measured in a process of its own.
TEST(BmpReader, LinesWithoutPixelsOfTheirOwnCostNoMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    constexpr int32_t side = 16384;
    const std::string eol("\0\0", 2), eob("\0\1", 2);
    // Three pixels of the second entry on the bottom line; a move two lines up; two of the third entry.
    const std::string data = std::string("\3\1", 2) + eol + std::string("\0\2\0\2", 4) + "\2\2" + eob;
    const std::string path = folder / "ended.bmp";
    ASSERT_TRUE(writeBytes(path, runLengthCoded(1, 8, side, side, data).bytes()));
    ASSERT_LT(readBytes(path).size(), 256u);
    const auto read = [path]() -> std::string {
        auto image = MImage::Create();
        if (!image->load(path, 0))
            return "not read: " + image->messages().errorText();
        if (image->getWidth() != unsigned(side) || image->getHeight() != unsigned(side))
            return "not read at its size";
        const float* red = image->getPixels();
        const float* green = red + std::size_t(side) * side;
        const auto at = [](int x, int y) { return std::size_t(y) * side + x; };
        if (red[at(2, side - 1)] != 255.0f || green[at(1, side - 4)] != 255.0f)
            return "the pixels drawn are not there";
        for (const auto& [x, y] : {std::pair<int, int>{3, side - 1}, {0, side - 2}, {2, side - 4}, {0, 0}})
            if (red[at(x, y)] != 0.0f || green[at(x, y)] != 0.0f)
                return "not black at " + std::to_string(x) + "," + std::to_string(y);
        return {};
    };
    EXPECT_EXIT(exitWithPeakGrowth(read, peakAllowanceMiB(uint64_t(side) * side * 3), folder.path()),
                testing::ExitedWithCode(0), "");

    Bmp white = runLengthCoded(1, 8, 2, 4, std::string("\1\1", 2) + eol + std::string("\0\2\0\2", 4) + eob);
    std::swap(white.palette[0], white.palette[4]);
    expectReads(folder, {{"white-first.bmp",
                          white,
                          {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                           255, 255, 255, 255, 255, 255, 255, 0,   0,   255, 255, 255},
                          3}});
}

// Palettes of 2 bits, the OS/2 headers of 12 and 16 bytes, and bit fields with and without an alpha mask.
TEST(BmpReader, HeadersPalettesAndBitFields)
{
    ScratchFolder folder;
    Bmp twoBits;
    twoBits.width = 5;
    twoBits.height = 2;
    twoBits.bits = 2;
    twoBits.palette = {fivePalette.begin(), fivePalette.begin() + 4};
    // Rows of 10 bits padded to 4 bytes, the bottom one first: 3 2 1 0 3, then 0 1 2 3 0.
    twoBits.pixels = std::string("\xE4\xC0\0\0\x1B\0\0\0", 8);
    // OS/2 2.x headers of 16 bytes: a palette of 4-byte entries, and colours of 24 bits.
    Bmp os2 = twoBits;
    os2.infoSize = 16;
    os2.bits = 8;
    os2.palette = fivePalette;
    os2.pixels = std::string("\4\3\2\1\0\0\0\0\1\2\3\4\0\0\0\0", 16);
    Bmp os2True;
    os2True.infoSize = 16;
    os2True.width = 2;
    os2True.height = 1;
    os2True.pixels = std::string("\x10\x20\x30\x40\x50\x60\0\0", 8);
    // The OS/2 1.x header of 12 bytes has palette entries of 3 bytes.
    Bmp core = os2;
    core.infoSize = 12;
    const auto fields = [](uint32_t infoSize, uint32_t compression, uint16_t bits,
                           const std::vector<uint32_t>& masks, const std::string& pixel) {
        Bmp bmp;
        bmp.infoSize = infoSize;
        bmp.compression = compression;
        bmp.bits = bits;
        bmp.masks = masks;
        bmp.pixels = pixel;
        return bmp;
    };
    expectReads(folder,
                {{"two.bmp", twoBits, paletteColours({0, 1, 2, 3, 0, 3, 2, 1, 0, 3}), 3},
                 {"os2.bmp", os2, paletteColours({1, 2, 3, 4, 0, 4, 3, 2, 1, 0}), 3},
                 {"os2-24.bmp", os2True, {0x30, 0x20, 0x10, 0x60, 0x50, 0x40}, 3},
                 {"core.bmp", core, paletteColours({1, 2, 3, 4, 0, 4, 3, 2, 1, 0}), 3},
                 // The alpha mask of a V5 header makes a fourth channel.
                 {"v5.bmp",
                  fields(124, 3, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, "\x10\x20\x30\x80"),
                  {0x30, 0x20, 0x10, 0x80},
                  4},
                 // So does that of a V3 header of 56 bytes.
                 {"v3.bmp",
                  fields(56, 3, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, "\x10\x20\x30\x40"),
                  {0x10, 0x20, 0x30, 0x40},
                  4},
                 // Four masks after a 40-byte header: alpha bit fields of 16 bits, 4 bits a channel.
                 {"alpha16.bmp",
                  fields(40, 6, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, std::string("\x0F\xF8\0\0", 4)),
                  {136, 0, 255, 255},
                  4},
                 // Three masks after a 40-byte header: no alpha.
                 {"fields16.bmp",
                  fields(40, 3, 16, {0xF800, 0x07E0, 0x001F}, std::string("\xFF\xFF\0\0", 4)),
                  {255, 255, 255},
                  3},
                 // Without bit fields the fourth byte of 32 bits is unused, whatever the header.
                 {"v4-plain.bmp", fields(108, 0, 32, {}, "\x10\x20\x30\x80"), {0x30, 0x20, 0x10}, 3}});
}

// Pixel data said to begin where the palette is begins after it: some writers give the end of the header.
TEST(BmpReader, PixelsSaidToBeginInsideThePaletteFollowIt)
{
    ScratchFolder folder;
    Bmp atHeaderEnd;
    atHeaderEnd.width = 2;
    atHeaderEnd.height = 1;
    atHeaderEnd.bits = 8;
    atHeaderEnd.palette = fivePalette;
    atHeaderEnd.palette.resize(256, {{0, 0, 0}});
    atHeaderEnd.pixels = std::string("\3\1\0\0", 4);
    atHeaderEnd.offset = 14 + 40;
    Bmp inside = atHeaderEnd;
    inside.colours = 2;
    inside.palette = {fivePalette[1], fivePalette[2]};
    inside.pixels = std::string("\0\1\0\0", 4);
    inside.offset = 14 + 40 + 4;
    expectReads(folder, {{"offset-at-header-end.bmp", atHeaderEnd, paletteColours({3, 1}), 3},
                         {"offset-in-palette.bmp", inside, paletteColours({1, 2}), 3}});
}

// Files that cannot be read are refused with the reason: pixel data said to begin inside the header,
// run-length data cut short, a run-length picture stored from the top, and a JPEG or PNG picture inside,
// whose header declares no bits a pixel.
TEST(BmpReader, FilesThatCannotBeReadAreRefusedWithTheReason)
{
    ScratchFolder folder;
    Bmp inHeader;
    inHeader.width = 2;
    inHeader.height = 1;
    inHeader.bits = 8;
    inHeader.colours = 2;
    inHeader.palette = {fivePalette[1], fivePalette[2]};
    inHeader.pixels = std::string("\0\1\0\0", 4);
    inHeader.offset = 30;
    Bmp cut;
    cut.width = 4;
    cut.height = 3;
    cut.bits = 8;
    cut.compression = 1;
    cut.palette = fivePalette;
    cut.colours = 5;
    cut.pixels = std::string("\4\1\0\0\2", 5);
    Bmp topDown = cut;
    topDown.height = -3;
    topDown.pixels = std::string("\0\1", 2);
    Bmp jpeg;
    jpeg.width = 8;
    jpeg.height = 8;
    jpeg.bits = 0;
    jpeg.compression = 4;
    jpeg.pixels = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11);
    Bmp png = jpeg;
    png.compression = 5;
    png.pixels = "\x89PNG\r\n\x1A\n";
    const std::tuple<const char*, const Bmp*, const char*> cases[] = {
        {"in-header.bmp", &inHeader, "is a damaged BMP file: the pixel data begins inside the header"},
        {"cut-rle.bmp", &cut, "is a damaged BMP file: the pixels are cut short"},
        {"top-down-rle.bmp", &topDown, "is a damaged BMP file: a compressed picture is stored top to bottom"},
        {"jpeg.bmp", &jpeg, "is a BMP file holding a JPEG picture, which cannot be read"},
        {"png.bmp", &png, "is a BMP file holding a PNG picture, which cannot be read"}};
    for (const auto& [name, file, reason] : cases) {
        const std::string path = folder / name;
        SCOPED_TRACE(path);
        ASSERT_TRUE(writeBytes(path, file->bytes()));
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        const std::string why = image->messages().errorText();
        EXPECT_NE(why.find("\"" + path + "\" " + reason), std::string::npos) << why;
    }
}

// The blank after a header's last number ends the header; a comment straight after the number runs to the
// end of its line, which is that blank, so the pixels begin on the next line. After the blank, a "#" is a
// pixel.
TEST(PnmReader, ACommentStraightAfterTheLastNumberIsAComment)
{
    ScratchFolder folder;
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"grey.pgm", "P5 3 1 255# made by hand\n\x0A\x14\x1E", {10, 20, 30}},
        {"crlf.pgm", "P5 2 1 255#\r\x0A\x14", {10, 20}},
        {"wide.ppm", std::string("P6\n1 1\n65535#\n\xFF\xFF\x00\x00\x80\x80", 20), {255, 0, 128}},
        {"bits.pbm", "P4 8 1#\n\x0F", {255, 255, 255, 255, 0, 0, 0, 0}},
        {"pixel.pgm", "P5 1 1 255\n#", {35}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(folder / c.name, c.bytes));
        auto image = readPicture(folder / c.name);
        const auto values = valuesTopDown(image);
        ASSERT_EQ(values.size(), c.expected.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 0.01f) << i;
    }
}
