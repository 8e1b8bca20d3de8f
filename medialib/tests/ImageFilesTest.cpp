/*
 * Exercises MImage by writing pictures into a scratch folder, reading them back and comparing
 * pixels, sizes, messages and the files left behind. The load tests feed it files made by helper
 * writers or put together byte by byte, while the save tests also look into the result with
 * libtiff or with small header parsers, so that a writer and a reader sharing one mistake do not
 * agree unnoticed. Expected values are floats on the 0..255 scale, stored one channel plane after
 * another. The pixel limit and the helper-thread mode are set through MImage's static call and a
 * free function, so a test that changes one has to set it back before it ends.
 */
#include "Media/Codecs/RowStrips.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// A picture of smooth and sharp changes in every channel, on the 8-bit scale with fractions.
MImage::Shared pattern(unsigned width, unsigned height, unsigned spectrum, bool integral = false,
                       bool smooth = false)
{
    auto image = MImage::Create(static_cast<int>(width), static_cast<int>(height), 1, spectrum);
    float* values = image->getPixels();
    for (unsigned c = 0; c < spectrum; ++c)
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                // The smooth ramp stays within range at the default size: the last sample of 37 x
                // 23 with three channels is 36 * 4 + 22 * 3 + 2 * 20 = 250. It is whole-numbered
                // already, so `integral` matters to the sharp form alone, where x = 1 in the first
                // row of channel 0 gives 29 or 29.37.
                float v =
                    smooth ? static_cast<float>(x * 4 + y * 3 + c * 20)
                           : static_cast<float>((x * 29 + y * 13 + c * 71) % 256) + (integral ? 0.0f : 0.37f);
                // The sharp form can reach 255.37, which a writer would clip; capping it here
                // keeps the expected value equal to what a file can hold.
                if (v > 255.0f)
                    v = 255.0f;
                // Planar order: in a 37 x 23 picture, channel 1 at x = 3, y = 2 lies at (1 * 23 +
                // 2) * 37 + 3 = 928. Several tests repeat this index by hand, so a change of
                // layout has to reach them too.
                values[(c * height + y) * width + x] = v;
            }
    return image;
}

// The plane size comes from `a` alone and both buffers are walked with it, so check that the sizes
// agree first and pass no more channels than either picture has. Depth is ignored: for a picture
// of several slices this covers the first `channels` planes in storage order.
float maxDifference(const MImage::Shared& a, const MImage::Shared& b, unsigned channels)
{
    float worst = 0;
    const std::size_t plane = static_cast<std::size_t>(a->getWidth()) * a->getHeight();
    for (unsigned c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < plane; ++i)
            worst = std::max(worst, std::fabs(a->getPixels()[c * plane + i] - b->getPixels()[c * plane + i]));
    return worst;
}

// Used for lossy formats, where a single sample may stray far while the picture as a whole stays
// close. The sum is kept in double so that thousands of small terms do not lose precision, and an
// empty picture or zero channels would divide by zero.
float meanDifference(const MImage::Shared& a, const MImage::Shared& b, unsigned channels)
{
    double sum = 0;
    const std::size_t plane = static_cast<std::size_t>(a->getWidth()) * a->getHeight();
    for (unsigned c = 0; c < channels; ++c)
        for (std::size_t i = 0; i < plane; ++i)
            sum += std::fabs(a->getPixels()[c * plane + i] - b->getPixels()[c * plane + i]);
    return static_cast<float>(sum / (plane * channels));
}

// `c` must be 0 to 3. All four values start at 0, so a channel that getPixel does not fill in
// reads as 0.
float pixel(const MImage::Shared& image, int x, int y, unsigned c)
{
    float v[4] = {0, 0, 0, 0};
    image->getPixel(x, y, v[0], v[1], v[2], v[3]);
    return v[c];
}

// A failed load is reported with EXPECT, because ASSERT cannot be used in a function that returns
// a value. The test therefore goes on with an image that holds no picture, which is why callers
// check the size or spectrum with ASSERT before they index the buffer.
MImage::Shared loaded(const std::string& path, uint64_t frame = 0)
{
    auto image = MImage::Create();
    EXPECT_TRUE(image->load(path, frame)) << path << ": " << image->messages().errorText();
    return image;
}

// Zeros mean that the file could not be opened; no TIFF has 0 bits or 0 samples, so the
// comparisons in the tests then fail by themselves.
struct TiffFacts
{
    uint16_t bits = 0, format = 0, samples = 0, photometric = 0;
    uint32_t width = 0;
};

// Looks at the first directory of the file through libtiff directly, independent of MImage's own
// reader.
TiffFacts tiffFacts(const std::string& path)
{
    TiffFacts facts;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return facts;
    // A writer may leave out a tag whose value is the TIFF default. The defaulted call then
    // supplies 1 bit, unsigned integer or 1 sample, where the plain call would leave the field at
    // 0.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &facts.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &facts.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &facts.samples);
    // These two tags have no default in TIFF, so a file without them leaves the zeros in place.
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &facts.photometric);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &facts.width);
    TIFFClose(tif);
    return facts;
}

// The horizontal and vertical sampling factors of each component, from the JPEG frame header.
std::vector<std::pair<int, int>> jpegSampling(const std::string& path)
{
    const std::string bytes = readBytes(path);
    std::vector<std::pair<int, int>> factors;
    // Reading past the end yields 0. As 0 is not the 0xFF that starts a segment, a file that ends
    // early stops the walk below instead of indexing outside the string.
    auto byte = [&](std::size_t at) -> unsigned {
        return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
    };
    // The walk starts after the two-byte start-of-image marker. A segment is 0xFF, a marker byte
    // and a big-endian length that counts its own two bytes but not the marker, hence the step of
    // 2 + length: a first segment of length 16 moves `at` from 2 to 20.
    for (std::size_t at = 2; at + 4 <= bytes.size() && byte(at) == 0xFF;) {
        const unsigned marker = byte(at + 1);
        const std::size_t length = byte(at + 2) << 8 | byte(at + 3);
        // 0xC0 to 0xC2 are the baseline, extended and progressive frame headers. After the length
        // come one byte of precision, two of height and two of width, which puts the component
        // count at offset 9; three bytes per component follow, with the sampling factors in the
        // second of them, at 11 + 3 * c.
        if (marker >= 0xC0 && marker <= 0xC2) {
            for (unsigned c = 0; c < byte(at + 9); ++c) {
                const unsigned sampling = byte(at + 11 + 3 * c);
                // The horizontal factor is in the high four bits and the vertical one in the low
                // four: 0x21 becomes {2, 1}, and 0x11 means one sample for every pixel.
                factors.emplace_back(sampling >> 4, sampling & 0x0F);
            }
            break;
        }
        at += 2 + length;
    }
    // Empty when no frame header was met, which equals none of the expected lists.
    return factors;
}

// Bit depth and colour type from the PNG header bytes.
std::pair<int, int> pngFacts(const std::string& path)
{
    const std::string bytes = readBytes(path);
    // The signature takes 8 bytes, the header chunk's length and type 8 more, then width and
    // height 4 each, so the bit depth is byte 24 and the colour type byte 25. A shorter file gives
    // {0, 0}, and 0 is not a PNG bit depth.
    if (bytes.size() < 26)
        return {0, 0};
    return {static_cast<unsigned char>(bytes[24]), static_cast<unsigned char>(bytes[25])};
}

} // namespace

// One row of the table below. The rows are filled by position, so the order of the members
// matters; the size comes last and has defaults, which lets a row stop after `mean`.
struct RoundTrip
{
    const char* extension;
    ImageBitDepthEnum depth;
    unsigned spectrum;
    float tolerance; // largest difference per value
    bool mean;       // compare the mean difference (lossy formats)
    // Large enough for a file written in several pieces, the last one short, and for a BMP's row padding.
    unsigned width = 37;
    unsigned height = 23;
};

// Carries the parameter and nothing else; the scratch folder is made in the test body, so each row
// works in a folder of its own.
class ImageRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

// Every writer reads back through its reader within the format's precision.
TEST_P(ImageRoundTrip, ReadsBackWhatItWrote)
{
    const RoundTrip& c = GetParam();
    ScratchFolder folder;
    const std::string path = folder / (std::string("picture") + c.extension);
    // Eight bits cannot hold the fraction 0.37, and the lossless 8-bit rows allow a difference of
    // 0, so those rows get whole numbers. The 16-bit rows keep the fraction to show that precision
    // beyond 8 bits survives.
    const bool integral = c.depth == Bits8;
    // Rows compared by their mean also get the smooth ramp, since sharp jumps between neighbours
    // are what JPEG blocks and a GIF palette reproduce worst.
    auto image = pattern(c.width, c.height, c.spectrum, integral, c.mean);
    ASSERT_TRUE(image->save(path, c.depth)) << image->messages().errorText();
    // A successful save makes the target the image's own path; RefusalsWriteNothing checks that a
    // refused one does not.
    EXPECT_EQ(image->getFilePath(), path);
    auto back = loaded(path);
    // The size is asserted before any comparison, because the difference helpers index both
    // buffers with the size of the first picture.
    ASSERT_EQ(back->getWidth(), c.width);
    ASSERT_EQ(back->getHeight(), c.height);
    // The mean comparison leaves out a fourth channel. The exact branch below asks the loaded
    // picture for its spectrum instead and compares no more channels than both pictures hold, so
    // neither buffer is overrun.
    const unsigned compared = std::min<unsigned>(c.spectrum, 3);
    if (c.mean)
        EXPECT_LT(meanDifference(image, back, compared), c.tolerance);
    else
        EXPECT_LE(maxDifference(image, back, std::min<unsigned>(c.spectrum, back->getSpectrum())),
                  c.tolerance);
}

// The tolerance 0.002 is half a 16-bit step on the 8-bit scale: 255 / 65535 = 0.00389, so rounding
// to the nearest step is off by at most 0.00195. The rows of 1001 x 300 are the ones written in
// several pieces; with three 8-bit channels a row there is 3003 bytes, which a BMP pads to 3004.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImageRoundTrip,
    ::testing::Values(RoundTrip{".png", Bits8, 3, 0.0f, false}, RoundTrip{".png", Bits16, 3, 0.002f, false},
                      RoundTrip{".png", Bits8, 4, 0.0f, false}, RoundTrip{".png", Bits16, 4, 0.002f, false},
                      RoundTrip{".png", Bits8, 1, 0.0f, false}, RoundTrip{".png", Bits16, 2, 0.002f, false},
                      RoundTrip{".tif", Bits8, 3, 0.0f, false}, RoundTrip{".tiff", Bits16, 4, 0.002f, false},
                      RoundTrip{".tif", Bits16, 1, 0.002f, false}, RoundTrip{".ppm", Bits8, 3, 0.0f, false},
                      RoundTrip{".ppm", Bits16, 3, 0.002f, false}, RoundTrip{".bmp", Bits8, 3, 0.0f, false},
                      RoundTrip{".jpg", Bits8, 3, 4.0f, true}, RoundTrip{".jpeg", Bits8, 1, 3.0f, true},
                      RoundTrip{".gif", Bits8, 3, 12.0f, true},
                      RoundTrip{".bmp", Bits8, 3, 0.0f, false, 1001, 300},
                      RoundTrip{".ppm", Bits8, 3, 0.0f, false, 1001, 300},
                      RoundTrip{".ppm", Bits16, 1, 0.002f, false, 1001, 300},
                      RoundTrip{".tif", Bits8, 3, 0.0f, false, 1001, 300},
                      RoundTrip{".tif", Bits16, 4, 0.002f, false, 1001, 300}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) {
        // GoogleTest wants unique names of letters, digits and underscores, so the dot is skipped
        // by `extension + 1`. The ".bmp" rows become "bmp8_3" and "bmp8_3_large"; without the
        // suffix the two would collide. A new row that differs only in its tolerance would need
        // another distinguishing part.
        const bool large = info.param.width != RoundTrip{}.width;
        return std::string(info.param.extension + 1) + (info.param.depth == Bits16 ? "16" : "8") + "_" +
               std::to_string(info.param.spectrum) + (large ? "_large" : "");
    });

// Covers what a PNG may declare about its samples: 16 bits, 1 bit, a palette with alpha, and
// interlacing.
TEST(ImageLoad, PngLayoutsAndDeclaredDepth)
{
    ScratchFolder folder;
    // A dark 16-bit picture stays dark: samples are scaled by the declared depth, not by their largest value.
    ASSERT_TRUE(writePng(
        folder / "dark.png", 4, 4, 3, [](unsigned, unsigned, unsigned) { return 200u; },
        PngOptions{16, false, {}, {}}));
    // 200 of 65535 comes to about 0.78. A reader that stretched the picture to its largest sample
    // would return 255 here, and one that took the samples as 8-bit values would return 200.
    EXPECT_NEAR(pixel(loaded(folder / "dark.png"), 1, 1, 0), 200.0f * 255.0f / 65535.0f, 1e-4f);
    ASSERT_TRUE(writePng(
        folder / "bright.png", 4, 4, 3, [](unsigned, unsigned, unsigned) { return 65535u; },
        PngOptions{16, false, {}, {}}));
    EXPECT_FLOAT_EQ(pixel(loaded(folder / "bright.png"), 1, 1, 2), 255.0f);

    // At 1 bit the only samples are 0 and 1, and 1 is the largest the depth can hold, so it has to
    // come back as 255 and not as 1.
    ASSERT_TRUE(writePng(
        folder / "grey1.png", 9, 3, 1, [](unsigned x, unsigned, unsigned) { return x % 2; },
        PngOptions{1, false, {}, {}}));
    auto grey = loaded(folder / "grey1.png");
    EXPECT_EQ(grey->getSpectrum(), 1u);
    EXPECT_EQ(pixel(grey, 1, 0, 0), 255.0f);
    EXPECT_EQ(pixel(grey, 2, 0, 0), 0.0f);

    PngOptions palette;
    // Entry 0 is red with alpha 128 and entry 1 is green, opaque. The palette has to be expanded
    // to four channels: index 0 at x = 0 gives 255 in red and 128 in alpha, index 1 at x = 1 gives
    // 255 in green.
    palette.palette = {255, 0, 0, 0, 255, 0};
    palette.paletteAlpha = {128, 255};
    ASSERT_TRUE(writePng(
        folder / "palette.png", 4, 2, 1, [](unsigned x, unsigned, unsigned) { return x % 2; }, palette));
    auto indexed = loaded(folder / "palette.png");
    ASSERT_EQ(indexed->getSpectrum(), 4u);
    EXPECT_EQ(pixel(indexed, 0, 0, 0), 255.0f);
    EXPECT_EQ(pixel(indexed, 0, 0, 3), 128.0f);
    EXPECT_EQ(pixel(indexed, 1, 0, 1), 255.0f);

    ASSERT_TRUE(writePng(folder / "plain.png", 19, 13, 2, gradient(255)));
    PngOptions interlaced;
    // The interlaced file holds the same samples spread over several passes. Neither 19 nor 13 is
    // a multiple of the 8 x 8 interlacing cell, so the passes also end in partly filled cells at
    // the right and bottom edges.
    interlaced.interlaced = true;
    ASSERT_TRUE(writePng(folder / "interlaced.png", 19, 13, 2, gradient(255), interlaced));
    auto plain = loaded(folder / "plain.png");
    EXPECT_EQ(plain->getSpectrum(), 2u);
    EXPECT_EQ(maxDifference(plain, loaded(folder / "interlaced.png"), 2), 0.0f);
}

// What libpng reads past (here a text chunk whose checksum is wrong) reaches the user, naming the file; the
// picture is read all the same. A whole file says nothing.
TEST(ImageLoad, PngDamageReadPastIsAWarning)
{
    ScratchFolder folder;
    ASSERT_TRUE(writePng(folder / "real.png", 8, 8, 3, gradient(255)));
    const std::string real = readBytes(folder / "real.png");
    // After the signature and the header chunk.
    const std::string text = std::string("\0\0\0\x0BtEXtComment\0abc", 19) + "\xDE\xAD\xBE\xEF";
    // The insertion point 33 is the 8-byte signature plus the header chunk: 4 bytes of length, 4
    // of type, 13 of data and 4 of checksum. The text chunk is built with an explicit count of 19
    // because it contains zero bytes: 4 of length, 4 of type and 11 of data, followed by the four
    // bytes that take the checksum's place.
    ASSERT_TRUE(writeBytes(folder / "damaged.png", real.substr(0, 33) + text + real.substr(33)));
    // `/` binds tighter than `+`, so the folder and the name are joined to a path before the
    // quotes go round it.
    const std::string said =
        "\"" + folder / "damaged.png" + "\" is damaged, and parts of its picture may be wrong: ";
    auto whole = MImage::Create();
    ASSERT_TRUE(whole->load(folder / "real.png", 0));
    EXPECT_TRUE(whole->messages().empty());
    auto image = MImage::Create();
    ASSERT_TRUE(image->load(folder / "damaged.png", 0)) << image->messages().errorText();
    // The damage is outside the pixel data, so the pixels must equal those of the undamaged file
    // bit for bit.
    EXPECT_EQ(std::memcmp(image->getPixels(), whole->getPixels(), 8 * 8 * 3 * sizeof(float)), 0);
    // The information reader has no image to keep messages in, so it reports to a log passed in;
    // both ways must tell the user the same thing.
    NCore::MessageLog log;
    ASSERT_TRUE(MImageInfo::Create(folder / "damaged.png", &log)) << log.errorText();
    // The cast gives both pointers the same const type, without which the braced list has no
    // common element type.
    for (const NCore::MessageLog* messages :
         {&image->messages(), static_cast<const NCore::MessageLog*>(&log)}) {
        const auto warnings = messages->texts(NCore::MessageLog::Severity::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // A search backwards from position 0 can match at the start only, so this asks whether the
        // warning begins with `said`. What follows that prefix is left open except for the mention
        // of the CRC.
        EXPECT_EQ(warnings[0].rfind(said, 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find("CRC"), std::string::npos) << warnings[0];
    }
    NCore::MessageLog quiet;
    ASSERT_TRUE(MImageInfo::Create(folder / "real.png", &quiet));
    EXPECT_TRUE(quiet.empty());
}

// The channel count follows the colours in the file: grey stays at one channel and CMYK is turned
// into three. The upper-case extension of the second file has to be recognised as well.
TEST(ImageLoad, JpegGreyColourAndCmyk)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeJpeg(folder / "grey.jpg", 16, 8, JpegColours::Grey, gradient(255)));
    EXPECT_EQ(loaded(folder / "grey.jpg")->getSpectrum(), 1u);
    ASSERT_TRUE(writeJpeg(folder / "colour.JPG", 16, 8, JpegColours::Rgb, gradient(255)));
    auto colour = loaded(folder / "colour.JPG");
    EXPECT_EQ(colour->getSpectrum(), 3u);
    EXPECT_EQ(colour->getFilePath(), folder / "colour.JPG");

    // CMYK files store inverted samples, 255 for no ink, whether or not the Adobe marker says so. A pure red
    // picture.
    for (const JpegColours colours : {JpegColours::AdobeCmyk, JpegColours::UnmarkedCmyk}) {
        SCOPED_TRACE(colours == JpegColours::AdobeCmyk ? "with the Adobe marker" : "without a marker");
        // With the samples in the order cyan, magenta, yellow, black, (255, 0, 0, 255) means no
        // cyan, full magenta, full yellow and no black, hence red 255 and green and blue 0. A
        // reader that missed the inversion would take it as full cyan and full black and return
        // black.
        ASSERT_TRUE(writeJpeg(
            folder / "cmyk.jpg", 16, 16, colours,
            [](unsigned, unsigned, unsigned c) { return c == 0 || c == 3 ? 255u : 0u; }, 100));
        auto cmyk = loaded(folder / "cmyk.jpg");
        ASSERT_EQ(cmyk->getSpectrum(), 3u);
        EXPECT_NEAR(pixel(cmyk, 5, 5, 0), 255.0f, 3.0f);
        EXPECT_NEAR(pixel(cmyk, 5, 5, 1), 0.0f, 3.0f);
        EXPECT_NEAR(pixel(cmyk, 5, 5, 2), 0.0f, 3.0f);
    }
}

TEST(ImageLoad, JpegDecodesAtAReducedSize)
{
    ScratchFolder folder;
    // Channel c is 60 + 50 * c everywhere, that is 60, 110 and 160. As the picture is flat,
    // averaging pixels while reducing changes no value, and the check of channel 2 can expect 160
    // at every size.
    const auto flat = [](unsigned, unsigned, unsigned c) { return 60u + 50u * c; };
    ASSERT_TRUE(writeJpeg(folder / "flat.jpg", 101, 60, JpegColours::Rgb, flat));
    ASSERT_TRUE(writePng(folder / "flat.png", 101, 60, 3, flat));
    struct Case
    {
        const char* file;
        unsigned reduction;
        uint64_t width, height;
    };
    // Each side rounded up; a reduction the decoder has not, and other formats, read in full.
    const Case cases[] = {{"flat.jpg", 2, 51, 30},
                          {"flat.jpg", 8, 13, 8},
                          {"flat.jpg", 3, 101, 60},
                          {"flat.jpg", 1, 101, 60},
                          {"flat.png", 4, 101, 60}};
    // By 2, 101 x 60 becomes 50.5 x 30 and so 51 x 30; by 8 it is 12.6 x 7.5 and so 13 x 8. The
    // reduction by 3 must still succeed, at full size, so a caller has to look at the resulting
    // size and not assume that the request was met.
    for (const auto& c : cases) {
        auto image = MImage::Create();
        ASSERT_TRUE(image->loadReduced(folder / c.file, c.reduction)) << c.file << " " << c.reduction;
        EXPECT_EQ(image->getWidth(), c.width) << c.file << " " << c.reduction;
        EXPECT_EQ(image->getHeight(), c.height) << c.file << " " << c.reduction;
        EXPECT_NEAR(pixel(image, int(c.width / 2), int(c.height / 2), 2), 160.0f, 3.0f) << c.file;
    }
    auto reduced = MImage::Create();
    ASSERT_TRUE(reduced->loadReduced(folder / "flat.jpg", 4));
    // The image itself is now 26 x 15, yet the size in the file stays available for callers that
    // need the true dimensions.
    EXPECT_EQ(reduced->getUnscaledWidth(), 101u);
    EXPECT_EQ(reduced->getUnscaledHeight(), 60u);
    EXPECT_EQ(reduced->getFilePath(), folder / "flat.jpg");

    // The first 300 bytes are not enough to decode anything. The same object is reused on purpose:
    // its width of 26 is that of the earlier reduction by 4, which the failed read must not
    // disturb.
    ASSERT_TRUE(writeBytes(folder / "cut.jpg", readBytes(folder / "flat.jpg").substr(0, 300)));
    EXPECT_FALSE(reduced->loadReduced(folder / "cut.jpg", 4));
    EXPECT_FALSE(reduced->messages().empty());
    EXPECT_EQ(reduced->getWidth(), 26u) << "a failed read leaves the image as it was";
}

TEST(ImageLoad, TiffLayouts)
{
    ScratchFolder folder;
    // Builds the expected picture from the same gradient the files are written from. The size 21 x
    // 18 is no multiple of 16, the unit of TIFF tile sides, so the tiled file has partly filled
    // tiles at its edges.
    auto reference = [&](unsigned channels) {
        auto image = MImage::Create(21, 18, 1, channels);
        for (unsigned c = 0; c < channels; ++c)
            for (unsigned y = 0; y < 18; ++y)
                for (unsigned x = 0; x < 21; ++x)
                    image->getPixels()[(c * 18 + y) * 21 + x] = static_cast<float>(gradient(255)(x, y, c));
        return image;
    };
    TiffOptions sixteen;
    sixteen.bits = 16;
    ASSERT_TRUE(writeTiff(
        folder / "wide.tif", 21, 18, 3,
        [](unsigned x, unsigned y, unsigned c) { return gradient(255)(x, y, c) * 257; }, sixteen));
    // Multiplying by 257 maps 0..255 onto 0..65535 exactly, 255 * 257 being 65535, so scaling back
    // returns the gradient apart from float rounding.
    EXPECT_LE(maxDifference(loaded(folder / "wide.tif"), reference(3), 3), 1e-3f);

    TiffOptions planes;
    // Each channel is stored by itself in the file, which is the order of the image buffer too;
    // the interleaved files have to be pulled apart.
    planes.separatePlanes = true;
    ASSERT_TRUE(writeTiff(folder / "planes.tif", 21, 18, 4, gradient(255), planes));
    EXPECT_EQ(maxDifference(loaded(folder / "planes.tif"), reference(4), 4), 0.0f);

    TiffOptions tiled;
    tiled.tiled = true;
    ASSERT_TRUE(writeTiff(folder / "tiled.tiff", 21, 18, 3, gradient(255), tiled));
    EXPECT_EQ(maxDifference(loaded(folder / "tiled.tiff"), reference(3), 3), 0.0f);

    // Floating-point samples keep their values; 0..65535 content comes down as files written that way expect.
    TiffOptions real;
    real.bits = 32;
    real.floating = true;
    ASSERT_TRUE(writeTiff(folder / "float.tif", 21, 18, 1, gradient(255), real));
    EXPECT_EQ(maxDifference(loaded(folder / "float.tif"), reference(1), 1), 0.0f);

    TiffOptions slices;
    slices.slices = 3;
    ASSERT_TRUE(writeTiff(folder / "slices.tif", 21, 18, 1, gradient(200), slices));
    auto stack = loaded(folder / "slices.tif");
    EXPECT_EQ(stack->getDepth(), 3u);
    // Index 2 * 21 * 18 = 756 is the first pixel of the third slice. It is expected 2 above the
    // same pixel of the first one, so pages read in the wrong order, or one page read three times,
    // would show.
    EXPECT_EQ(stack->getPixels()[2 * 21 * 18], static_cast<float>(gradient(200)(0, 0, 0) + 2));
}

// 32-bit integer samples come onto the 8-bit scale by their declared depth, whatever the layout.
TEST(ImageLoad, TiffThirtyTwoBitSamples)
{
    ScratchFolder folder;
    struct Case
    {
        const char* name;
        unsigned channels;
        bool separate, tiled;
    };
    // The rows cross strips and tiles with interleaved and separate planes, so that no path
    // through the reader is left to scale the samples differently.
    const Case cases[] = {{"grey.tif", 1, false, false},
                          {"rgb.tif", 3, false, false},
                          {"planes.tif", 3, true, false},
                          {"tiles.tif", 4, false, true},
                          {"tiled-planes.tif", 4, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffOptions wide;
        wide.bits = 32;
        wide.separatePlanes = c.separate;
        wide.tiled = c.tiled;
        // 0x01010101 times an 8-bit value spans the 32-bit range as the value spans 0..255.
        ASSERT_TRUE(writeTiff(
            folder / c.name, 21, 18, c.channels,
            [](unsigned x, unsigned y, unsigned k) { return gradient(255)(x, y, k) * 0x01010101u; }, wide));
        auto image = loaded(folder / c.name);
        ASSERT_EQ(image->getSpectrum(), c.channels);
        float worst = 0.0f;
        for (unsigned k = 0; k < c.channels; ++k)
            for (unsigned y = 0; y < 18; ++y)
                for (unsigned x = 0; x < 21; ++x)
                    worst = std::max(worst, std::fabs(image->getPixels()[(k * 18 + y) * 21 + x] -
                                                      static_cast<float>(gradient(255)(x, y, k))));
        // The largest case shows the scale: 255 * 0x01010101 is 0xFFFFFFFF, the full 32-bit range,
        // and must return as 255. The tolerance leaves room for float rounding only.
        EXPECT_LE(worst, 1e-4f);
    }
}

// Colours of a file with unassociated alpha are kept as the file has them, never multiplied by alpha, in
// every layout: strips and tiles, interleaved and separate planes, and the layouts only the library's RGBA
// reading handles (where the colours come back within a step of rounding).
TEST(ImageLoad, TiffUnassociatedAlphaIsNeverPremultiplied)
{
    ScratchFolder folder;
    // Alpha runs from 128 to 255 and varies over the picture, so multiplying by it would be
    // visible: a colour of 100 at alpha 128 would come back as about 50, far outside any tolerance
    // below.
    const SampleFunction sample = [](unsigned x, unsigned y, unsigned c) {
        return c == 3 ? 128 + (x * 7 + y * 3) % 128 : gradient(127)(x, y, c);
    };
    struct Case
    {
        const char* name;
        int bits;
        bool separate, tiled, signedSamples;
        float tolerance;
    };
    const Case cases[] = {
        {"strips.tif", 8, false, false, false, 0.0f},        {"planes.tif", 8, true, false, false, 0.0f},
        {"tiles.tif", 8, false, true, false, 0.0f},          {"tiled-planes.tif", 8, true, true, false, 0.0f},
        {"tiled-planes16.tif", 16, true, true, false, 0.0f}, {"signed.tif", 8, false, false, true, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffOptions options;
        options.bits = c.bits;
        options.separatePlanes = c.separate;
        options.tiled = c.tiled;
        options.signedSamples = c.signedSamples;
        // 16-bit samples are written 257 times as large, so that the same `sample` values are
        // expected after scaling. The products stay below 65536, which a float holds exactly.
        const float scale = c.bits == 16 ? 257.0f : 1.0f;
        ASSERT_TRUE(writeTiff(
            folder / c.name, 21, 18, 4,
            [&](unsigned x, unsigned y, unsigned k) {
                return static_cast<unsigned>(sample(x, y, k) * scale);
            },
            options));
        auto image = loaded(folder / c.name);
        ASSERT_EQ(image->getSpectrum(), 4u);
        float worst = 0.0f;
        for (unsigned k = 0; k < 4; ++k)
            for (unsigned y = 0; y < 18; ++y)
                for (unsigned x = 0; x < 21; ++x)
                    worst = std::max(worst, std::fabs(image->getPixels()[(k * 18 + y) * 21 + x] -
                                                      static_cast<float>(sample(x, y, k))));
        // The small constant absorbs float rounding; without it the rows with tolerance 0 would
        // demand bit equality from the 16-bit scaling.
        EXPECT_LE(worst, c.tolerance + 1e-3f);
    }
}

// A tile is decoded whole, so a file that declares tiles far beyond its picture is refused before a buffer
// of their size is made; tiles of the sizes writers use stay readable for small pictures.
TEST(ImageLoad, TiffTilesAreBoundedByThePicture)
{
    ScratchFolder folder;
    // Writes a square picture with square tiles, but data for just the first `rows` rows of tile
    // 0. The raw call stores the bytes as given, which is how a file can declare a tile much
    // larger than what it contains.
    auto writeTiled = [](const std::string& path, uint32_t side, uint32_t tile, uint32_t rows) {
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        if (!tif)
            return false;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        std::vector<unsigned char> data(static_cast<std::size_t>(rows) * tile, 77);
        const bool ok = TIFFWriteRawTile(tif, 0, data.data(), static_cast<tmsize_t>(data.size())) > 0;
        TIFFClose(tif);
        return ok;
    };
    // The file holds the first row of the tile only.
    ASSERT_TRUE(writeTiled(folder / "vast.tif", 1, 16384, 1));
    // The declared tile is 16384 x 16384 bytes, 256 MiB, for a picture of one pixel, while the
    // file holds 16384 bytes of it. The bound on the file size confirms that the test file is
    // small itself.
    ASSERT_LT(std::filesystem::file_size(folder / "vast.tif"), 32768u);
    // Made before both reads, so that the growth checked below covers the loader as well as the
    // information reader. Decoding the tile would take 256 MiB against the 32 allowed.
    const PeakMemory peak;
    auto image = MImage::Create();
    EXPECT_FALSE(image->load(folder / "vast.tif", 0));
    EXPECT_NE(image->messages().errorText().find("damaged"), std::string::npos);
    NCore::MessageLog log;
    EXPECT_EQ(MImageInfo::Create(folder / "vast.tif", &log), nullptr);
    EXPECT_TRUE(log.hasErrors());
    if (peak.available()) {
        EXPECT_LT(peak.growthMiB(), 32);
    }

    // The counterpart: 65536 bytes of tile for 100 pixels is also far more than the picture needs,
    // yet such files are ordinary. A bound set purely by the ratio of tile to picture would refuse
    // them.
    ASSERT_TRUE(writeTiled(folder / "small.tif", 10, 256, 256));
    auto small = loaded(folder / "small.tif");
    EXPECT_EQ(small->getWidth(), 10u);
    EXPECT_EQ(pixel(small, 9, 0, 0), 77.0f);
}

// Only regular files are read: a FIFO, a device or a folder named like a picture is refused at once, by the
// loader and by the information reader alike, and never waited on.
TEST(ImageLoad, OnlyRegularFilesAreRead)
{
    ScratchFolder folder;
    // The link is followed to a device that delivers bytes without end, so a check of the link's
    // name or a read until the end of the file would not do.
    ASSERT_EQ(::symlink("/dev/zero", (folder / "zero.png").c_str()), 0);
    ASSERT_TRUE(std::filesystem::create_directory(folder / "folder.tif"));
    std::vector<std::string> names = {"zero.png", "folder.tif"};
    // Opening a FIFO for reading normally blocks until something opens it for writing. Every
    // extension is tried because each may lead to another decoder, and the check has to come
    // before any of them opens the path.
    for (const char* extension : {".png", ".jpg", ".tif", ".gif", ".nef", ".exr", ".bmp", ".ppm"}) {
        names.push_back(std::string("fifo") + extension);
        ASSERT_EQ(::mkfifo((folder / names.back()).c_str(), 0600), 0);
    }
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        auto image = MImage::Create();
        // Starts as true so that a call which did not come to its end cannot pass for a refusal.
        // The name hides the helper `loaded` inside this loop.
        bool loaded = true;
        EXPECT_TRUE(runsWithoutWaitingOn(path, [&] { loaded = image->load(path, 0); }));
        EXPECT_FALSE(loaded);
        EXPECT_NE(image->messages().errorText().find("not a regular file"), std::string::npos)
            << image->messages().errorText();
        NCore::MessageLog log;
        bool described = true;
        EXPECT_TRUE(
            runsWithoutWaitingOn(path, [&] { described = MImageInfo::Create(path, &log) != nullptr; }));
        EXPECT_FALSE(described);
        EXPECT_NE(log.errorText().find("not a regular file"), std::string::npos) << log.errorText();
    }
}

// Collects the formats with little variety of their own. Hand-written bytes are used where a file
// has to show one particular feature of its format.
TEST(ImageLoad, ExrBmpAndPnm)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeExr(folder / "light.exr", 10, 6, 4, gradient(255)));
    auto light = loaded(folder / "light.exr");
    ASSERT_EQ(light->getSpectrum(), 4u);
    EXPECT_NEAR(pixel(light, 3, 2, 1), static_cast<float>(gradient(255)(3, 2, 1)), 0.3f);
    ASSERT_TRUE(writeExr(folder / "grey.exr", 10, 6, 1, gradient(255)));
    EXPECT_EQ(loaded(folder / "grey.exr")->getSpectrum(), 1u);

    // An 8-bit palette BMP, bottom-up, written byte by byte.
    std::string bmp = "BM";
    // BMP fields are little-endian; shifting the lowest byte out first gives that order on any
    // machine.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        bmp.push_back(static_cast<char>(v));
        bmp.push_back(static_cast<char>(v >> 8));
    };
    // The file is 70 bytes: a 14-byte file header, a 40-byte picture header, two palette entries
    // of 4 bytes and two rows of 4. The pixel offset two fields on is the same sum without the
    // rows, 62.
    put32(14 + 40 + 8 + 8);
    put32(0);
    put32(14 + 40 + 8);
    put32(40);
    put32(2);
    // A positive height means that the bottom row is stored first.
    put32(2);
    put16(1);
    put16(8);
    put32(0);
    put32(8);
    put32(0);
    put32(0);
    put32(2);
    put32(0);
    bmp += std::string("\x00\x00\xff\x00\x00\xff\x00\x00", 8); // red, green (blue, green, red, 0)
    bmp += std::string("\x00\x01\x00\x00\x01\x00\x00\x00", 8); // bottom row, then top row
    // Each row has two index bytes padded to four. The first stored row, 0 1, is the bottom one,
    // so y = 1 reads red, green and y = 0 reads green, red; a reader that forgot to turn the rows
    // round would swap them and fail the checks below.
    ASSERT_TRUE(writeBytes(folder / "palette.bmp", bmp));
    auto palette = loaded(folder / "palette.bmp");
    EXPECT_EQ(pixel(palette, 0, 1, 0), 255.0f);
    EXPECT_EQ(pixel(palette, 1, 1, 1), 255.0f);
    EXPECT_EQ(pixel(palette, 0, 0, 1), 255.0f);

    // The largest value is 15, so the samples scale by 255 / 15 = 17: 15 becomes 255 and 7 becomes
    // 119. The comment line has to be skipped while the header is read.
    ASSERT_TRUE(writeBytes(folder / "plain.pgm", "P2\n# a comment\n3 1\n15\n0 15 7\n"));
    auto pgm = loaded(folder / "plain.pgm");
    EXPECT_EQ(pgm->getSpectrum(), 1u);
    EXPECT_FLOAT_EQ(pixel(pgm, 1, 0, 0), 255.0f);
    EXPECT_FLOAT_EQ(pixel(pgm, 2, 0, 0), 7.0f * 17.0f);
    // A largest value above 255 means two bytes per sample, high byte first: 0x03FF is 1023 and
    // becomes 255. The count of 18 is 12 bytes of header and 6 of samples, needed because the
    // samples contain zero bytes.
    ASSERT_TRUE(writeBytes(folder / "wide.ppm", std::string("P6 1 1 1023\n\x03\xff\x00\x00\x01\xff", 18)));
    auto ppm = loaded(folder / "wide.ppm");
    EXPECT_FLOAT_EQ(pixel(ppm, 0, 0, 0), 255.0f);
    EXPECT_FLOAT_EQ(pixel(ppm, 0, 0, 1), 0.0f);
    // In a bitmap 1 is black, and the leftmost pixel is the highest bit. 0xA0 starts with the bits
    // 1, 0, 1, which gives black, white, black.
    ASSERT_TRUE(writeBytes(folder / "bits.pbm", std::string("P4\n3 1\n\xa0", 8)));
    auto pbm = loaded(folder / "bits.pbm");
    EXPECT_EQ(pixel(pbm, 0, 0, 0), 0.0f);
    EXPECT_EQ(pixel(pbm, 1, 0, 0), 255.0f);
}

TEST(ImageLoad, LargePicturesLoadTheSameWithTheHelperThread)
{
    // Large enough for the strips to go through the helper thread; the buffer must not depend on it.
    ScratchFolder folder;
    constexpr unsigned width = 1600;
    constexpr unsigned height = 1000;
    // The product term breaks up the regular ramps, so rows differ from one another and a strip
    // put in the wrong place changes the buffer.
    const SampleFunction sample = [](unsigned x, unsigned y, unsigned c) {
        return (x * 31 + y * 17 + c * 101 + (x * y) % 7) % 256;
    };
    const SampleFunction wide = [&](unsigned x, unsigned y, unsigned c) {
        return sample(x, y, c) * 257 + x % 3;
    };
    PngOptions deepPng;
    deepPng.bits = 16;
    TiffOptions deepTiff;
    deepTiff.bits = 16;
    ASSERT_TRUE(writePng(folder / "rgb.png", width, height, 3, sample));
    ASSERT_TRUE(writePng(folder / "rgba16.png", width, height, 4, wide, deepPng));
    ASSERT_TRUE(writeJpeg(folder / "rgb.jpg", width, height, JpegColours::Rgb, sample));
    ASSERT_TRUE(writeJpeg(folder / "cmyk.jpg", width, height, JpegColours::AdobeCmyk, sample));
    ASSERT_TRUE(writeTiff(folder / "rgb16.tif", width, height, 3, wide, deepTiff));
    ASSERT_TRUE(writeExr(folder / "rgba.exr", width, height, 4, sample));
    // Samples narrower than a byte go by their count, not their bytes: a fax page and a palette picture of
    // 4 bits, as large in samples as the others in bytes.
    TiffPicture fax;
    // 2400 x 1800 is 4,320,000 samples, yet 540,000 bytes at 1 bit. A threshold counted in bytes
    // would see a much smaller picture than the one that has to be converted.
    fax.width = 2400;
    fax.height = 1800;
    fax.bits = 1;
    fax.photometric = PHOTOMETRIC_MINISWHITE;
    fax.compression = COMPRESSION_CCITTFAX4;
    fax.rowsPerStrip = fax.height;
    fax.sample = [](uint32_t x, uint32_t y, unsigned) { return (x / 3 + y / 5 + (x * y) % 7) % 2; };
    // Starts as a copy of the fax page and so keeps its size and its single strip; depth, colours,
    // compression and samples are then replaced.
    TiffPicture palette = fax;
    palette.bits = 4;
    palette.photometric = PHOTOMETRIC_PALETTE;
    palette.compression = COMPRESSION_LZW;
    palette.sample = [](uint32_t x, uint32_t y, unsigned) { return (x * 3 + y * 5 + (x * y) % 7) % 16; };
    // A TIFF colour map lists all reds, then all greens, then all blues, as 16-bit values, so the
    // channel is the outer loop. Entry 1 of red is 1 * 2 * 37 = 74, stored as 74 * 257 = 19018.
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned i = 0; i < 16; ++i)
            palette.colourMap.push_back(static_cast<uint16_t>((i * (c + 2) * 37 % 256) * 257));
    ASSERT_TRUE(writeTiffPicture(folder / "fax.tif", fax));
    ASSERT_TRUE(writeTiffPicture(folder / "palette4.tif", palette));
    for (const char* name : {"rgb.png", "rgba16.png", "rgb.jpg", "cmyk.jpg", "rgb16.tif", "rgba.exr",
                             "fax.tif", "palette4.tif"}) {
        SCOPED_TRACE(name);
        setHelperThreads(HelperThreads::Never);
        auto alone = loaded(folder / name);
        setHelperThreads(HelperThreads::Always);
        auto helped = loaded(folder / name);
        // Set back before the assertions: a failing ASSERT leaves the test at once, and the later
        // tests would then run with the helper thread forced on.
        setHelperThreads(HelperThreads::WhileProcessorsAreFree);
        // Two loads that both failed would agree with each other; the minimum width rules that
        // out. It is a lower bound because the fax page and the palette picture are wider than the
        // rest.
        ASSERT_GE(alone->getWidth(), width);
        ASSERT_EQ(helped->getWidth(), alone->getWidth());
        ASSERT_EQ(helped->getHeight(), alone->getHeight());
        ASSERT_EQ(helped->getSpectrum(), alone->getSpectrum());
        const std::size_t count = alone->getWidth() * alone->getHeight() * alone->getSpectrum();
        // Compared bit for bit, since the thread that converts a strip must have no influence even
        // on rounding.
        EXPECT_EQ(std::memcmp(alone->getPixels(), helped->getPixels(), count * sizeof(float)), 0);
    }
}

// Every kind of failure has to leave buffer, path and pixels untouched, so a caller can go on
// showing the old picture after a read that did not work.
TEST(ImageLoad, FailuresLeaveTheImageAsItWas)
{
    ScratchFolder folder;
    ASSERT_TRUE(writePng(folder / "real.png", 8, 8, 3, gradient(255)));
    const std::string png = readBytes(folder / "real.png");
    // This one begins like a proper PNG and breaks off in the middle, so the failure comes after
    // decoding has begun. That is the case where writing straight into the image's own buffer
    // would show.
    ASSERT_TRUE(writeBytes(folder / "cut.png", png.substr(0, png.size() / 2)));
    ASSERT_TRUE(writeBytes(folder / "named.jpg", png));
    ASSERT_TRUE(writeBytes(folder / "picture.svg", "<svg/>"));
    ASSERT_TRUE(writeBytes(folder / "picture", png));
    ASSERT_TRUE(writeBytes(folder / "empty.tif", ""));
    ASSERT_TRUE(writeBytes(folder / "garbage.nef", std::string(300, 'x')));

    auto image = MImage::Create(2, 2, 1, 3);
    for (int i = 0; i < 12; ++i)
        image->getPixels()[i] = 300.0f;
    image->setFilePath("before");
    // The address is compared, not just the contents: a failed load may not even swap the buffer
    // for an equal one, as others may hold the pointer.
    void* buffer = image->getImage();
    for (const char* name : {"missing.png", "cut.png", "named.jpg", "picture.svg", "picture", "empty.tif",
                             "garbage.nef", "missing.gif"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(image->load(folder / name, 0));
        EXPECT_FALSE(image->messages().errorText().empty());
        EXPECT_EQ(image->getImage(), buffer);
        EXPECT_EQ(image->getFilePath(), "before");
        // Not brought down as if it were 16-bit content.
        EXPECT_EQ(image->getPixels()[5], 300.0f);
    }

    // The pixel limit refuses a picture before anything is allocated for it.
    const uint64_t limit = MImage::getPixelLimit();
    // The picture has 8 * 8 = 64 pixels, one more than allowed. The limit is shared by all images,
    // and the check after it is an EXPECT, so the line that restores the limit is reached even
    // when it fails.
    MImage::setPixelLimit(63);
    EXPECT_FALSE(image->load(folder / "real.png", 0));
    EXPECT_NE(image->messages().errorText().find("larger"), std::string::npos);
    MImage::setPixelLimit(limit);
    // The same file loads once the limit is back, which shows that the limit was the reason for
    // the refusal.
    EXPECT_TRUE(image->load(folder / "real.png", 0));
}

// Formats without alpha differ in what they do with it: JPEG and BMP blend the colours onto black,
// a pixmap drops alpha and leaves the colours alone.
TEST(ImageSave, AlphaIsKeptOrCompositedOnBlack)
{
    ScratchFolder folder;
    // Uniform blocks, so that the lossy format keeps them too.
    auto image = MImage::Create(32, 16, 1, 4);
    // Alpha 51 is 51 / 255 = 0.2, so the left half blends to 40, 20, 10. The right half is opaque
    // and has values outside 0..255, which must be clipped to 0 and 255 and not wrap around.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            if (x < 16)
                image->setPixel(x, y, 200, 100, 50, 51);
            else
                image->setPixel(x, y, -3, 300, 128, 255);
    for (const char* name : {"a.jpg", "a.bmp"}) {
        ASSERT_TRUE(image->save(folder / name, Bits8)) << name;
        auto back = loaded(folder / name);
        ASSERT_EQ(back->getSpectrum(), 3u);
        const float tolerance = std::string(name) == "a.jpg" ? 3.0f : 0.0f;
        EXPECT_NEAR(pixel(back, 4, 4, 0), 40.0f, tolerance) << name;
        EXPECT_NEAR(pixel(back, 4, 4, 1), 20.0f, tolerance) << name;
        EXPECT_NEAR(pixel(back, 4, 4, 2), 10.0f, tolerance) << name;
    }
    // The letter case of the extension changes nothing: alpha and 16 bits stay.
    for (const char* name : {"a.png", "A.PNG"}) {
        // The depth and colour type are read from the file's header, because the loaded floats
        // alone would not tell whether the file has 16 bits.
        ASSERT_TRUE(image->save(folder / name, Bits16));
        EXPECT_EQ(pngFacts(folder / name), std::make_pair(16, int(PNG_COLOR_TYPE_RGB_ALPHA))) << name;
        auto back = loaded(folder / name);
        EXPECT_NEAR(pixel(back, 0, 0, 0), 200.0f, 0.002f);
        EXPECT_NEAR(pixel(back, 0, 0, 3), 51.0f, 0.002f);
        // x = 20 lies in the right half, where -3 and 300 were set.
        EXPECT_EQ(pixel(back, 20, 0, 0), 0.0f);
        EXPECT_EQ(pixel(back, 20, 0, 1), 255.0f);
    }
    // A pixmap keeps alpha out of the colours: they are written as they are.
    ASSERT_TRUE(image->save(folder / "a.ppm", Bits8));
    auto ppm = loaded(folder / "a.ppm");
    EXPECT_EQ(ppm->getSpectrum(), 3u);
    EXPECT_EQ(pixel(ppm, 0, 0, 0), 200.0f);
}

TEST(ImageSave, SixteenBitsAndIntegerTiffs)
{
    ScratchFolder folder;
    auto dark = MImage::Create(3, 2, 1, 3);
    dark->clear();
    // 0.5 is 128.5 on the 16-bit scale and returns within 0.002 after rounding; with 8 bits it
    // could come back only as 0 or 1.
    dark->setPixel(0, 0, 1, 0.5f, 255, 0);
    ASSERT_TRUE(dark->save(folder / "dark.png", Bits16));
    // Bits16 writes 16 bits even for a picture whose values are all small.
    EXPECT_EQ(pngFacts(folder / "dark.png").first, 16);
    auto back = loaded(folder / "dark.png");
    EXPECT_NEAR(pixel(back, 0, 0, 1), 0.5f, 0.002f);
    EXPECT_EQ(pixel(back, 0, 0, 2), 255.0f);

    // Asking for 16 bits in a JPEG does not make the save fail, although acceptsBitDepth says no.
    // Callers that care about the depth have to ask first.
    ASSERT_TRUE(dark->save(folder / "dark.jpg", Bits16));
    EXPECT_FALSE(MImage::acceptsBitDepth(".jpg", Bits16));

    for (auto [depth, bits] : {std::pair{Bits8, 8}, {Bits16, 16}}) {
        const std::string path = folder / ("t" + std::to_string(bits) + ".tif");
        ASSERT_TRUE(dark->save(path, depth));
        const TiffFacts facts = tiffFacts(path);
        EXPECT_EQ(facts.bits, bits);
        EXPECT_EQ(facts.format, SAMPLEFORMAT_UINT);
        EXPECT_EQ(facts.samples, 3);
        EXPECT_EQ(facts.photometric, PHOTOMETRIC_RGB);
    }
    // These answers depend on the extension, in any letter case, and need no image.
    EXPECT_TRUE(MImage::acceptsBitDepth(".tif", Bits16));
    EXPECT_TRUE(MImage::acceptsBitDepth(".TIF", Bits16));
    EXPECT_TRUE(MImage::acceptsBitDepth(".gif", Bits8));
    EXPECT_FALSE(MImage::acceptsBitDepth(".png", static_cast<ImageBitDepthEnum>(7)));
    EXPECT_TRUE(MImage::acceptsAlphaChannel(".cimg"));
    EXPECT_TRUE(MImage::acceptsAlphaChannel(".Png"));
    EXPECT_FALSE(MImage::acceptsAlphaChannel(".jpg"));
}

// A picture of several slices is written as a TIFF file of as many pages, which reads back slice for slice.
TEST(ImageSave, SlicesBecomeTiffPages)
{
    ScratchFolder folder;
    auto stack = MImage::Create(9, 7, 3, 4);
    float* values = stack->getPixels();
    // The step of 37 makes planes distinguishable: slices are 63 values apart and start 27 higher
    // each time (modulo 256), channels are 189 apart and start 81 higher, so exchanged planes
    // would not compare equal.
    for (std::size_t i = 0; i < 9 * 7 * 3 * 4; ++i)
        values[i] = static_cast<float>((i * 37) % 256);
    for (auto [depth, name] : {std::pair{Bits8, "stack8.tif"}, {Bits16, "stack16.tif"}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(stack->save(folder / name, depth)) << stack->messages().errorText();
        TIFF* tif = TIFFOpen((folder / name).c_str(), "r");
        ASSERT_NE(tif, nullptr);
        EXPECT_EQ(TIFFNumberOfDirectories(tif), 3u);
        for (tdir_t page = 0; page < 3; ++page) {
            // Tags are read from the current directory, so the page has to be selected before the
            // fields are fetched.
            ASSERT_TRUE(TIFFSetDirectory(tif, page));
            uint32_t kind = 0;
            uint16_t number = 0, pages = 0;
            EXPECT_TRUE(TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &kind) && kind == FILETYPE_PAGE);
            // The tag holds two numbers, the page counted from 0 and the number of pages.
            EXPECT_TRUE(TIFFGetField(tif, TIFFTAG_PAGENUMBER, &number, &pages));
            EXPECT_EQ(number, page);
            EXPECT_EQ(pages, 3);
        }
        TIFFClose(tif);
        auto back = loaded(folder / name);
        ASSERT_EQ(back->getDepth(), 3u);
        ASSERT_EQ(back->getSpectrum(), 4u);
        EXPECT_LE(maxDifference(back, stack, 4), 0.002f);
        // maxDifference reads the first slice's planes; the last slice of the last channel too.
        const std::size_t last = 9 * 7 * 3 * 4 - 1;
        EXPECT_NEAR(back->getPixels()[last], values[last], 0.002f);
    }
}

// Colour that changes from pixel to pixel keeps its detail: every component is sampled at every pixel.
TEST(ImageSave, JpegKeepsColourAtEveryPixel)
{
    ScratchFolder folder;
    auto checks = MImage::Create(16, 16, 1, 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool red = (x + y) % 2 == 0;
            checks->setPixel(x, y, red ? 255.0f : 0.0f, 0.0f, red ? 0.0f : 255.0f, 0.0f);
        }
    ASSERT_TRUE(checks->save(folder / "checks.jpg", Bits8));
    // All three components have to declare 1 x 1.
    EXPECT_EQ(jpegSampling(folder / "checks.jpg"), (std::vector<std::pair<int, int>>(3, {1, 1})));
    // Red and blue alternate like a chessboard. Sharing one colour sample among neighbours would
    // mix the two and move the red and blue channels by far more than 16.
    EXPECT_LT(maxDifference(loaded(folder / "checks.jpg"), checks, 3), 16.0f);
}

// One and two channels have to become valid files in each format, whether the format has a grey
// type of its own or the value must be repeated for red, green and blue.
TEST(ImageSave, GreyPicturesAreRealFiles)
{
    ScratchFolder folder;
    auto grey = pattern(5, 4, 1, true);
    auto greyAlpha = pattern(5, 4, 2, true);
    ASSERT_TRUE(grey->save(folder / "g.png", Bits8));
    EXPECT_EQ(pngFacts(folder / "g.png").second, PNG_COLOR_TYPE_GRAY);
    ASSERT_TRUE(greyAlpha->save(folder / "ga.png", Bits8));
    EXPECT_EQ(pngFacts(folder / "ga.png").second, PNG_COLOR_TYPE_GRAY_ALPHA);
    ASSERT_TRUE(greyAlpha->save(folder / "ga.tif", Bits16));
    EXPECT_EQ(tiffFacts(folder / "ga.tif").samples, 2);
    for (const char* name : {"g.jpg", "g.bmp", "g.ppm", "g.gif", "ga.bmp"}) {
        // Names starting with "ga" take the picture with alpha, the others the plain grey one.
        auto& source = std::string(name).rfind("ga", 0) == 0 ? greyAlpha : grey;
        ASSERT_TRUE(source->save(folder / name, Bits8)) << name;
        auto back = loaded(folder / name);
        EXPECT_EQ(back->getWidth(), 5u) << name;
        EXPECT_GT(std::filesystem::file_size(folder / name), 20u);
    }
    // Grey spread over red, green and blue reads back the same in each.
    auto spread = loaded(folder / "g.bmp");
    EXPECT_EQ(pixel(spread, 2, 1, 0), pixel(grey, 2, 1, 0));
    EXPECT_EQ(pixel(spread, 2, 1, 2), pixel(grey, 2, 1, 0));
}

// A refusal must set a message, leave no file behind and keep the image's path. The names cover
// extensions that are not written, no extension at all, and a folder that does not exist, the last
// for several formats as each may open its file in its own way.
TEST(ImageSave, RefusalsWriteNothing)
{
    ScratchFolder folder;
    auto image = pattern(4, 4, 3);
    image->setFilePath("before");
    EXPECT_FALSE(MImage::Create()->save(folder / "empty.png", Bits8));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
    for (const char* name :
         {"a.cimg", "a.webp", "noextension", "missing/a.png", "missing/a.gif", "missing/a.tif"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(image->save(folder / name, Bits8));
        EXPECT_FALSE(image->messages().errorText().empty());
        EXPECT_FALSE(std::filesystem::exists(folder / name));
        EXPECT_EQ(image->getFilePath(), "before");
    }
    // Five channels fit no colour type of a PNG.
    auto five = MImage::Create(2, 2, 1, 5);
    five->clear();
    EXPECT_FALSE(five->save(folder / "five.png", Bits8));

    for (const char* name : {"a.jpeg", "a.jpe", "a.jfif"}) {
        ASSERT_TRUE(image->save(folder / name, Bits8)) << name;
        // The less usual JPEG extensions are accepted, and the first three bytes confirm that real
        // JPEG data was written under them.
        EXPECT_EQ(readBytes(folder / name).substr(0, 3), "\xFF\xD8\xFF") << name;
    }
}

TEST(ImageSave, AFailedSaveKeepsTheOldFile)
{
    ScratchFolder folder;
    auto image = pattern(6, 6, 3);
    ASSERT_TRUE(image->save(folder / "keep.gif", Bits8));
    const std::string before = readBytes(folder / "keep.gif");
    // Fields out of line with the buffer make the GIF encoder refuse the frame.
    image->setWidth(7);
    // The buffer still holds 6 x 6 pixels while the width says 7. The failure thus arises in the
    // encoder, after the save has started, and not in an early check of the name.
    EXPECT_FALSE(image->save(folder / "keep.gif", Bits8));
    EXPECT_EQ(readBytes(folder / "keep.gif"), before);
    // A single entry means that the old file is there and that the failed save also took its
    // temporary file away.
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

// Whatever a save that was killed left under a temporary name of its target is removed by the next save of
// that target, however recent it is; the temporary file of a save still running (which holds its lock)
// stays.
TEST(ImageSave, TheNextSaveRemovesWhatAKilledOneLeft)
{
    ScratchFolder folder;
    auto image = pattern(6, 5, 3);
    for (const char* name : {"left.png", "left.gif", "left.tif", "left.jpg"}) {
        SCOPED_TRACE(name);
        // Temporary files are hidden, carry the full target name and end in 16 hexadecimal digits.
        // The leftover must follow this form exactly, or the save would not recognise it as its
        // own.
        const std::string killed = folder / ("." + std::string(name) + ".tmp-0123456789abcdef");
        const std::string running = folder / ("." + std::string(name) + ".tmp-fedcba9876543210");
        ASSERT_TRUE(writeBytes(killed, "half a picture"));
        ASSERT_TRUE(writeBytes(running, "a picture being written"));
        const int holder = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        // A flock lock belongs to the open file and not to the process, so a lock held here also
        // stands against the save that runs in this same process. That lets one process play both
        // the running save and the next one.
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        ASSERT_TRUE(image->save(folder / name, Bits8)) << image->messages().errorText();
        EXPECT_FALSE(std::filesystem::exists(killed));
        EXPECT_TRUE(std::filesystem::exists(running));
        ::close(holder);
        // Removed by hand, so that the listing at the end contains nothing but the four saved
        // pictures.
        std::filesystem::remove(running);
        EXPECT_TRUE(MImage::Create()->load(folder / name, 0));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // Directory entries come in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"left.gif", "left.jpg", "left.png", "left.tif"}));
}

// The picture is a DNG under the name of a camera raw file. If LibRaw cannot develop it the test
// is skipped, so a skipped result says nothing about raw reading.
TEST(ImageRaw, DevelopsASensorPicture)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeDng(folder / "shot.nef"));
    auto image = MImage::Create();
    if (!image->load(folder / "shot.nef", 0))
        GTEST_SKIP() << "LibRaw does not develop the test picture: " << image->messages().errorText();
    EXPECT_EQ(image->getSpectrum(), 3u);
    EXPECT_EQ(image->getDepth(), 1u);
    EXPECT_GT(image->getWidth(), 0u);
    float low = 1e9f, high = -1e9f;
    const std::size_t count = image->getWidth() * image->getHeight() * 3;
    // Both limits start far outside the range, so the first pixel replaces them. The highest value
    // must exceed 1, which rules out a black picture and one left on a 0..1 scale.
    for (std::size_t i = 0; i < count; ++i) {
        low = std::min(low, image->getPixels()[i]);
        high = std::max(high, image->getPixels()[i]);
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LE(high, 255.0f);
    EXPECT_GT(high, 1.0f);
    ASSERT_TRUE(std::filesystem::copy_file(folder / "shot.nef", folder / "SHOT.NEF"));
    EXPECT_TRUE(MImage::Create()->load(folder / "SHOT.NEF", 0));
}

namespace {

// The little-endian TIFF file with the first strip of its first directory moved to `offset` from the end:
// the reader meets the file's end inside the pixels.
std::string withStripNearTheEnd(std::string bytes, uint32_t offset)
{
    const auto read16 = [&](std::size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
    };
    const auto read32 = [&](std::size_t at) { return read16(at) | read16(at + 2) << 16; };
    if (bytes.size() < 8 || bytes.compare(0, 2, "II") != 0)
        return std::string();
    // The offset of the first directory is at byte 4. The directory starts with a two-byte count,
    // followed by entries of 12 bytes: tag, type, count and, at offset 8, the value.
    const std::size_t directory = read32(4);
    const uint32_t entries = read16(directory);
    for (uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * i;
        // 273 is the tag for strip offsets and type 4 a 32-bit number. The value stands in the
        // entry itself only because the count is 1; with more strips the field would point to a
        // list elsewhere.
        if (read16(entry) == 273 && read16(entry + 2) == 4 && read32(entry + 4) == 1) {
            // For a file of 10000 bytes and an offset of 64 the strip would start at 9936, leaving
            // 64 bytes of pixels before the end.
            const uint32_t value = static_cast<uint32_t>(bytes.size()) - offset;
            for (int k = 0; k < 4; ++k)
                bytes[entry + 8 + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
            return bytes;
        }
    }
    return std::string();
}

// What a call writes to the standard error.
std::string standardErrorOf(const std::function<void()>& call)
{
    // Text still buffered from earlier would otherwise land in the capture file. The flush after
    // the call serves the other direction: it gets the call's text into the file before the
    // descriptor is switched back.
    std::fflush(stderr);
    // An array and not a pointer to a literal, because mkstemp writes the final name over the X's.
    char name[] = "/tmp/zavrek-stderr-XXXXXX";
    const int capture = ::mkstemp(name);
    const int saved = ::dup(2);
    ::dup2(capture, 2);
    call();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(capture);
    // Read by name before the file is unlinked.
    const std::string text = readBytes(name);
    ::unlink(name);
    return text;
}

} // namespace

// LibRaw's word on a damaged file reaches the user through the read's messages, naming the file, and never
// the standard error.
TEST(ImageRaw, DamageIsToldByTheReadNotOnTheStandardError)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeDng(folder / "shot.nef"));
    const std::string cut = withStripNearTheEnd(readBytes(folder / "shot.nef"), 64);
    ASSERT_FALSE(cut.empty());
    ASSERT_TRUE(writeBytes(folder / "cut.nef", cut));
    auto image = MImage::Create();
    // True beforehand, so the check below fails if the call never sets it.
    bool loaded = true;
    const std::string printed = standardErrorOf([&] { loaded = image->load(folder / "cut.nef", 0); });
    EXPECT_EQ(printed, "");
    // LibRaw gives up at the end of the file.
    EXPECT_FALSE(loaded);
    // The whole message is compared, so a change of its wording has to be made here too.
    EXPECT_EQ(image->messages().firstError(),
              "\"" + folder / "cut.nef" + "\" is cut short: its sensor data ends early");
}

// A few kilobytes that declare a sensor of 64 million samples cost no memory for the picture they do not
// hold: one whose data LibRaw's decoder gives up on at once (it is not the lossless JPEG it is declared as)
// is refused before the picture is developed, and so is one whose data is missing. A lossy DNG, whose few
// bytes libjpeg decodes, still develops. Measured in a process of its own.
TEST(ImageRaw, ASmallFileDeclaringALargeSensorCostsNoMemory)
{
    // The threadsafe style starts the test program afresh for the child and runs this test from
    // its top, so the set-up is repeated there. The peak is then that of a new process, free of
    // memory used by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    ASSERT_TRUE(writeDng(folder / "shot.nef"));
    const std::string shot = readBytes(folder / "shot.nef");
    // 8000 * 8000 is 64 million samples; developed to three channels of floats that would be 768
    // MB.
    const uint32_t side = 8000;
    const struct
    {
        const char* name;
        uint16_t compression;
        const char* said;
    } cases[] = {
        {"not-jpeg.nef", 7,
         "is a damaged camera raw file: next to nothing of its sensor data can be decoded"},
        {"missing.nef", 1, "is cut short: its sensor data ends early"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, dngDeclaring(shot, side, side, c.compression)));
        const std::string refusal = "\"" + path + "\" " + c.said;
        // Returns an empty string for the expected refusal and otherwise a text telling what
        // happened. Path and message are captured by value, so the function does not depend on the
        // loop's variables.
        const auto refused = [path, refusal]() -> std::string {
            auto image = MImage::Create();
            if (image->load(path, 0))
                return "read";
            return image->messages().firstError() == refusal
                       ? std::string()
                       : "refused with: " + image->messages().firstError();
        };
        // The child has to exit with code 0. The allowance is worked out from the 192,000,000
        // values that the developed picture would have.
        EXPECT_EXIT(exitWithPeakGrowth(refused, peakAllowanceMiB(uint64_t(side) * side * 3), folder.path()),
                    testing::ExitedWithCode(0), "");
    }

    ASSERT_TRUE(writeLossyDng(folder / "lossy.nef", 512, 256));
    // Fewer than 196,608 bytes for 262,144 pixels: less than one byte per pixel. The refusals
    // above must therefore not rest on a plain comparison of file size and sensor size, which
    // would turn this file away too.
    ASSERT_LT(std::filesystem::file_size(folder / "lossy.nef"), 512u * 512 * 3 / 4);
    auto lossy = MImage::Create();
    ASSERT_TRUE(lossy->load(folder / "lossy.nef", 0)) << lossy->messages().errorText();
    EXPECT_EQ(lossy->getWidth(), 512u);
    EXPECT_EQ(lossy->getHeight(), 512u);
}
