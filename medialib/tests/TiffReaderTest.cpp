#include "Core/OneShotRun.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

MImage::Shared loadTiff(const std::string& path)
{
    auto image = MImage::Create();
    EXPECT_TRUE(image->load(path, 0)) << path << ": " << image->messages().errorText();
    return image;
}

float valueAt(const MImage::Shared& image, uint32_t x, uint32_t y, unsigned c)
{
    const std::size_t w = image->getWidth();
    const std::size_t h = image->getHeight();
    return image->getPixels()[(c * h + y) * w + x];
}

// The largest difference between the picture and what the function expects of each value.
float worstDifference(const MImage::Shared& image,
                      const std::function<float(uint32_t, uint32_t, unsigned)>& expected)
{
    float worst = 0.0f;
    for (unsigned c = 0; c < image->getSpectrum(); ++c)
        for (uint32_t y = 0; y < image->getHeight(); ++y)
            for (uint32_t x = 0; x < image->getWidth(); ++x)
                worst = std::max(worst, std::fabs(valueAt(image, x, y, c) - expected(x, y, c)));
    return worst;
}

// A colour map of 2^bits entries, in 16 bits, whose entries differ.
std::vector<uint16_t> colourMap(unsigned bits)
{
    const unsigned entries = 1u << bits;
    std::vector<uint16_t> map(3 * entries);
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned i = 0; i < entries; ++i)
            map[c * entries + i] = static_cast<uint16_t>(((i * (c * 2 + 3) * 41 + c * 60) % 256) * 257);
    return map;
}

// Overwrites every strip or tile of the first directory with bytes no compression decodes.
bool damageTiffData(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return false;
    const bool tiled = TIFFIsTiled(tif);
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    TIFFGetField(tif, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(tif, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts);
    const uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    for (uint32_t i = 0; offsets && counts && i < pieces; ++i)
        spans.emplace_back(offsets[i], counts[i]);
    TIFFClose(tif);
    std::string bytes = readBytes(path);
    for (const auto& [offset, count] : spans)
        for (uint64_t i = 0; i < count && offset + i < bytes.size(); ++i)
            bytes[offset + i] = static_cast<char>(0xA5 ^ (i * 29));
    return !spans.empty() && writeBytes(path, bytes);
}

// The first directory of a little-endian classic TIFF file, as libtiff writes it here: the offset of each of
// its entries by tag, and that of the next directory's offset.
struct FirstDirectory
{
    std::string& bytes;

    uint32_t at(std::size_t offset, unsigned count) const
    {
        uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i)
            value |= uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
        return value;
    }
    void put(std::size_t offset, unsigned count, uint32_t value)
    {
        bytes.replace(offset, count, littleEndian(count, value));
    }
    std::size_t entry(uint16_t tag) const
    {
        const uint32_t start = at(4, 4);
        for (uint32_t i = 0; i < at(start, 2); ++i)
            if (at(start + 2 + 12 * i, 2) == tag)
                return start + 2 + 12 * i;
        ADD_FAILURE() << "no tag " << tag;
        return 0;
    }
    // A value of one SHORT or LONG, held in the entry itself.
    void setValue(uint16_t tag, uint32_t value)
    {
        const std::size_t e = entry(tag);
        put(e + 8, at(e + 2, 2) == TIFF_SHORT ? 2 : 4, value);
    }
    void retag(uint16_t tag, uint16_t other, uint16_t type)
    {
        const std::size_t e = entry(tag);
        put(e, 2, other);
        put(e + 2, 2, type);
    }
    void setNextDirectory(uint32_t offset)
    {
        const uint32_t start = at(4, 4);
        put(start + 2 + 12 * at(start, 2), 4, offset);
    }
};

// How the samples of a picture lie in its file.
struct SampleLayout
{
    uint16_t samples, bits, format, photometric;
    bool separate, tiled;
};

// A picture of the size, its samples laid out so.
TiffPicture laidOut(uint32_t width, uint32_t height, const SampleLayout& layout)
{
    TiffPicture picture;
    picture.width = width;
    picture.height = height;
    picture.samples = layout.samples;
    picture.bits = layout.bits;
    picture.format = layout.format;
    picture.photometric = layout.photometric;
    picture.separatePlanes = layout.separate;
    picture.tiled = layout.tiled;
    return picture;
}

} // namespace

// Strips that libtiff cannot decode make the file refused, with libtiff's reason, in every layout: those
// read sample by sample and those only the library's RGBA interface reads.
TEST(TiffReader, StripsThatCannotBeDecodedAreRefused)
{
    ScratchFolder folder;
    TiffPicture rgb;
    rgb.width = 24;
    rgb.height = 8;
    rgb.samples = 3;
    rgb.photometric = PHOTOMETRIC_RGB;
    rgb.compression = COMPRESSION_ADOBE_DEFLATE;
    rgb.sample = [](uint32_t x, uint32_t y, unsigned s) { return (x * 9 + y * 5 + s * 60) % 256; };
    TiffPicture palette = rgb;
    palette.samples = 1;
    palette.photometric = PHOTOMETRIC_PALETTE;
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned i = 0; i < 256; ++i)
            palette.colourMap.push_back(static_cast<uint16_t>((i * (c + 1) * 97 % 256) * 257));
    TiffPicture bilevel = palette;
    bilevel.colourMap.clear();
    bilevel.photometric = PHOTOMETRIC_MINISWHITE;
    bilevel.bits = 1;
    bilevel.sample = [](uint32_t x, uint32_t y, unsigned) { return (x + y) % 3 == 0 ? 1 : 0; };
    TiffPicture ycbcr = rgb;
    ycbcr.photometric = PHOTOMETRIC_YCBCR;
    TiffPicture tiledPalette = palette;
    tiledPalette.tiled = true;
    const std::pair<const char*, const TiffPicture*> files[] = {{"rgb.tif", &rgb},
                                                                {"palette.tif", &palette},
                                                                {"bilevel.tif", &bilevel},
                                                                {"ycbcr.tif", &ycbcr},
                                                                {"tiled-palette.tif", &tiledPalette}};
    for (const auto& [name, picture] : files) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        ASSERT_TRUE(writeTiffPicture(path, *picture));
        // Whole, each reads.
        auto whole = MImage::Create();
        ASSERT_TRUE(whole->load(path, 0)) << whole->messages().errorText();
        ASSERT_TRUE(damageTiffData(path));
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        EXPECT_TRUE(namesInEveryError(image->messages(), path)) << image->messages().errorText();
        EXPECT_NE(image->messages().errorText().find("ZIPDecode"), std::string::npos)
            << image->messages().errorText();
    }
}

// A TIFF file that declares a picture of gigabytes and holds its first rows alone makes no more of it
// resident than a stretch of rows beyond them, in every layout: plain samples, a palette, and one that only
// the library's RGBA interface reads.
TEST(TiffReader, AFileCutShortNeverMakesItsWholePictureResident)
{
    ScratchFolder folder;
    auto writeFirstRows = [](const std::string& path, uint16_t photometric, uint16_t samples) {
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        if (!tif)
            return false;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 12000u);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 12000u);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
        if (photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(1), uint16_t(1));
        std::vector<uint16_t> map(256 * 3, 0);
        if (photometric == PHOTOMETRIC_PALETTE)
            TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
        std::vector<unsigned char> row(12000u * samples, 7);
        for (uint32_t y = 0; y < 32; ++y)
            TIFFWriteScanline(tif, row.data(), y, 0);
        TIFFClose(tif);
        return true;
    };
    ASSERT_TRUE(writeFirstRows(folder / "rgb.tif", PHOTOMETRIC_RGB, 3));
    ASSERT_TRUE(writeFirstRows(folder / "palette.tif", PHOTOMETRIC_PALETTE, 1));
    ASSERT_TRUE(writeFirstRows(folder / "ycbcr.tif", PHOTOMETRIC_YCBCR, 3));
    for (const char* name : {"rgb.tif", "palette.tif", "ycbcr.tif"}) {
        SCOPED_TRACE(name);
        ASSERT_LT(std::filesystem::file_size(folder / name), 64u << 10);
        const long allowedMiB = peakAllowanceMiB(12000ull * 12000 * 3);
        const PeakMemory peak;
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(folder / name, 0));
        EXPECT_TRUE(namesInEveryError(image->messages(), folder / name)) << image->messages().errorText();
        if (peak.available()) {
            EXPECT_LE(peak.growthMiB(), allowedMiB);
        }
    }
}

// A file of a picture of gigabytes that holds a few rows of it is refused at the cost of what it holds: one
// whose one tile is as large as the picture and holds its first rows alone, uncompressed or deflated, makes
// neither the tile nor the band of rows its tiles fill resident before its data is read; one whose
// uncompressed strips each hold a few bytes in place of their rows makes none of their rows resident, as a
// file long enough for every strip would. Measured in a process of its own.
TEST(TiffReader, AFileOfFewBytesForItsPiecesCostsWhatItHolds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    constexpr uint32_t side = 16384;
    const auto writeFirstRows = [](const std::string& path, uint16_t compression, const std::string& data,
                                   bool tiled) {
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        if (!tif)
            return false;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, side);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, side);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
        // One tile of the whole picture, or strips of sixteen rows that each hold the data given.
        auto* bytes = const_cast<char*>(data.data());
        bool ok = true;
        if (tiled) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, side);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, side);
            ok = TIFFWriteRawTile(tif, 0, bytes, tmsize_t(data.size())) > 0;
        } else {
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
            for (uint32_t strip = 0; strip < side / 16; ++strip)
                ok = ok && TIFFWriteRawStrip(tif, strip, bytes, tmsize_t(data.size())) > 0;
        }
        TIFFClose(tif);
        return ok;
    };
    // Sixteen rows of samples as they lie, and as a deflated stream broken off after them.
    const std::string rows(std::size_t(side) * 3 * 16, '\x40');
    const std::string deflated = deflatedSoFar(rows);
    ASSERT_TRUE(writeFirstRows(folder / "plain.tif", COMPRESSION_NONE, rows, true));
    ASSERT_TRUE(writeFirstRows(folder / "deflated.tif", COMPRESSION_ADOBE_DEFLATE, deflated, true));
    ASSERT_TRUE(writeFirstRows(folder / "strips.tif", COMPRESSION_NONE, rows.substr(0, 16), false));
    for (const char* name : {"plain.tif", "deflated.tif", "strips.tif"}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        const auto refused = [path]() -> std::string {
            auto image = MImage::Create();
            if (image->load(path, 0))
                return "read";
            if (!namesInEveryError(image->messages(), path))
                return "refused with: " + image->messages().errorText();
            return {};
        };
        EXPECT_EXIT(exitWithPeakGrowth(refused, peakAllowanceMiB(uint64_t(side) * side * 3), folder.path()),
                    testing::ExitedWithCode(0), "");
    }
}

// Colours that the file holds multiplied by their alpha come out divided by it again, as the buffer keeps
// them, in the layouts spread as they are, in those converted pixel by pixel, and in those libtiff's RGBA
// interface reads.
TEST(TiffReader, AssociatedAlphaIsUnpremultiplied)
{
    ScratchFolder folder;
    const auto colour = [](uint32_t x, uint32_t y, unsigned c) { return (x * 23 + y * 41 + c * 70) % 256; };
    const auto alpha = [](uint32_t x, uint32_t y) { return 128 + (x * 13 + y * 7) % 128; };
    struct Case
    {
        const char* name;
        uint16_t samples, bits, format;
        bool separate, tiled;
        float tolerance;
    };
    const Case cases[] = {{"rgba8.tif", 4, 8, SAMPLEFORMAT_UINT, false, false, 1.0f},
                          {"rgba16-planes.tif", 4, 16, SAMPLEFORMAT_UINT, true, false, 0.01f},
                          {"grey-alpha-tiles.tif", 2, 8, SAMPLEFORMAT_UINT, false, true, 1.0f},
                          {"rgba12.tif", 4, 12, SAMPLEFORMAT_UINT, false, false, 0.1f},
                          {"rgba-signed8.tif", 4, 8, SAMPLEFORMAT_INT, false, false, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t photometric = c.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
        TiffPicture picture =
            laidOut(21, 18, {c.samples, c.bits, c.format, photometric, c.separate, c.tiled});
        picture.extraSamples = {EXTRASAMPLE_ASSOCALPHA};
        const double full = std::ldexp(1.0, c.bits) - 1.0;
        const unsigned colours = c.samples - 1u;
        picture.sample = [&](uint32_t x, uint32_t y, unsigned s) -> uint64_t {
            const double a = alpha(x, y) / 255.0;
            const double v = s == colours ? a : colour(x, y, s) / 255.0 * a;
            return static_cast<uint64_t>(std::lround(v * full));
        };
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeTiffPicture(path, picture));
        auto image = loadTiff(path);
        ASSERT_EQ(image->getSpectrum(), c.samples);
        EXPECT_LE(worstDifference(image,
                                  [&](uint32_t x, uint32_t y, unsigned k) {
                                      return static_cast<float>(k == colours ? alpha(x, y) : colour(x, y, k));
                                  }),
                  c.tolerance);
    }
}

// A palette picture with an alpha sample gives four channels: the colours of its entries and the alpha the
// file holds, from strips, separate planes and tiles alike; a map of 8-bit entries is read as such.
TEST(TiffReader, PaletteKeepsItsAlphaSample)
{
    ScratchFolder folder;
    struct Case
    {
        const char* name;
        uint16_t bits;
        bool separate, tiled, narrowMap;
    };
    const Case cases[] = {{"palette8.tif", 8, false, false, false},
                          {"palette4-planes.tif", 4, true, false, false},
                          {"palette8-tiles.tif", 8, false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffPicture picture;
        picture.width = 19;
        picture.height = 17;
        picture.samples = 2;
        picture.bits = c.bits;
        picture.photometric = PHOTOMETRIC_PALETTE;
        picture.separatePlanes = c.separate;
        picture.tiled = c.tiled;
        picture.extraSamples = {EXTRASAMPLE_UNASSALPHA};
        picture.colourMap = colourMap(c.bits);
        if (c.narrowMap)
            for (auto& entry : picture.colourMap)
                entry = static_cast<uint16_t>(entry / 257);
        const unsigned entries = 1u << c.bits;
        const double full = std::ldexp(1.0, c.bits) - 1.0;
        const auto index = [&](uint32_t x, uint32_t y) { return (x * 5 + y * 3) % entries; };
        const auto alpha = [&](uint32_t x, uint32_t y) { return (x + y * 2) % entries; };
        picture.sample = [&](uint32_t x, uint32_t y, unsigned s) -> uint64_t {
            return s == 0 ? index(x, y) : alpha(x, y);
        };
        ASSERT_TRUE(writeTiffPicture(folder / c.name, picture));
        auto image = loadTiff(folder / c.name);
        ASSERT_EQ(image->getSpectrum(), 4u);
        const float factor = c.narrowMap ? 1.0f : 255.0f / 65535.0f;
        EXPECT_LE(worstDifference(image,
                                  [&](uint32_t x, uint32_t y, unsigned k) {
                                      if (k == 3)
                                          return static_cast<float>(alpha(x, y) * 255.0 / full);
                                      return picture.colourMap[k * entries + index(x, y)] * factor;
                                  }),
                  1e-3f);
        const auto info = MImageInfo::Create(folder / c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getSpectrumValue(), 4u);
    }
}

// Signed samples span their declared range from black to white; 12-bit and other widths up to 16 bits,
// 64-bit floating-point samples (which keep their values) and 16-bit inks are read at full precision.
TEST(TiffReader, SamplesOfEveryWidthAndSign)
{
    ScratchFolder folder;
    struct Case
    {
        const char* name;
        uint16_t samples, bits, format, photometric;
        bool separate, tiled;
        // The file's sample, and the value it gives, of each pixel and sample.
        std::function<uint64_t(uint32_t x, uint32_t y, unsigned s)> sample;
        std::function<float(uint32_t x, uint32_t y, unsigned c)> expected;
        float tolerance;
    };
    const auto signed16 = [](uint32_t x, uint32_t y, unsigned s) {
        return static_cast<int>((x * 2731 + y * 10923 + s * 7000) % 65536) - 32768;
    };
    const auto signed32 = [](uint32_t x, uint32_t y, unsigned s) {
        return static_cast<int64_t>((uint64_t(x) * 178956970 + y * 715827882ull + s * 99999999ull) %
                                    4294967296ull) -
               2147483648ll;
    };
    const auto twelve = [](uint32_t x, uint32_t y, unsigned s) {
        return (x * 211 + y * 401 + s * 977) % 4096;
    };
    const auto reals = [](uint32_t x, uint32_t y, unsigned) { return x * 12.25 + y * 0.125; };
    const auto ink = [](uint32_t x, uint32_t y, unsigned s) {
        return (x * 3001 + y * 9007 + s * 13007) % 65536;
    };
    const auto inked = [ink](uint32_t x, uint32_t y, unsigned c) {
        const double white = 1.0 - ink(x, y, 3) / 65535.0;
        return static_cast<float>(255.0 * (1.0 - ink(x, y, c) / 65535.0) * white);
    };
    const Case cases[] = {
        {"signed16.tif", 1, 16, SAMPLEFORMAT_INT, PHOTOMETRIC_MINISBLACK, false, false,
         [&](uint32_t x, uint32_t y, unsigned s) {
             return static_cast<uint64_t>(signed16(x, y, s)) & 0xFFFF;
         },
         [&](uint32_t x, uint32_t y, unsigned c) {
             return static_cast<float>((signed16(x, y, c) + 32768.0) * 255.0 / 65535.0);
         },
         1e-3f},
        {"signed32-rgb.tif", 3, 32, SAMPLEFORMAT_INT, PHOTOMETRIC_RGB, false, false,
         [&](uint32_t x, uint32_t y, unsigned s) {
             return static_cast<uint64_t>(signed32(x, y, s)) & 0xFFFFFFFF;
         },
         [&](uint32_t x, uint32_t y, unsigned c) {
             return static_cast<float>((signed32(x, y, c) + 2147483648.0) * 255.0 / 4294967295.0);
         },
         1e-3f},
        {"grey12.tif", 1, 12, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, false, false, twelve,
         [&](uint32_t x, uint32_t y, unsigned c) {
             return static_cast<float>(twelve(x, y, c) * 255.0 / 4095.0);
         },
         1e-3f},
        {"rgb12-tiles.tif", 3, 12, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, false, true, twelve,
         [&](uint32_t x, uint32_t y, unsigned c) {
             return static_cast<float>(twelve(x, y, c) * 255.0 / 4095.0);
         },
         1e-3f},
        {"rgb12-planes.tif", 3, 12, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, true, false, twelve,
         [&](uint32_t x, uint32_t y, unsigned c) {
             return static_cast<float>(twelve(x, y, c) * 255.0 / 4095.0);
         },
         1e-3f},
        {"double.tif", 1, 64, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, false, false,
         [&](uint32_t x, uint32_t y, unsigned s) { return doubleBits(reals(x, y, s)); },
         [&](uint32_t x, uint32_t y, unsigned c) { return static_cast<float>(reals(x, y, c)); }, 1e-4f},
        {"cmyk16.tif", 4, 16, SAMPLEFORMAT_UINT, PHOTOMETRIC_SEPARATED, false, false, ink, inked, 1e-3f},
        {"cmyk16-planes.tif", 4, 16, SAMPLEFORMAT_UINT, PHOTOMETRIC_SEPARATED, true, false, ink, inked,
         1e-3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffPicture picture =
            laidOut(21, 18, {c.samples, c.bits, c.format, c.photometric, c.separate, c.tiled});
        picture.sample = c.sample;
        ASSERT_TRUE(writeTiffPicture(folder / c.name, picture));
        auto image = loadTiff(folder / c.name);
        ASSERT_EQ(image->getSpectrum(), c.samples == 1 ? 1u : 3u);
        EXPECT_LE(worstDifference(image, c.expected), c.tolerance);
    }
}

// CIE L*a*b* samples (of 8 and 16 bits, and in ICC's encoding) become sRGB within two levels of the reference
// below.
TEST(TiffReader, CieLabBecomesSrgb)
{
    // The reference: L*a*b* of the D50 white to XYZ (CIE 15), adapted from D50 to D65 by the Bradford
    // transform, then the linear sRGB of IEC 61966-2-1, clipped, and its encoding.
    const auto reference = [](double l, double a, double b, unsigned channel) {
        const double white50[3] = {0.96422, 1.0, 0.82521};
        const double white65[3] = {0.95047, 1.0, 1.08883};
        const double epsilon = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
        const double fy = (l + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
        const double xr = fx * fx * fx > epsilon ? fx * fx * fx : (116.0 * fx - 16.0) / kappa;
        const double yr = l > kappa * epsilon ? fy * fy * fy : l / kappa;
        const double zr = fz * fz * fz > epsilon ? fz * fz * fz : (116.0 * fz - 16.0) / kappa;
        const double xyz50[3] = {xr * white50[0], yr * white50[1], zr * white50[2]};
        const double cone[3][3] = {
            {0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};
        const double coneInverse[3][3] = {{0.9869929, -0.1470543, 0.1599627},
                                          {0.4323053, 0.5183603, 0.0492912},
                                          {-0.0085287, 0.0400428, 0.9684867}};
        double source[3] = {}, target[3] = {}, response[3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                source[i] += cone[i][j] * white50[j];
                target[i] += cone[i][j] * white65[j];
                response[i] += cone[i][j] * xyz50[j];
            }
        double xyz65[3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                xyz65[i] += coneInverse[i][j] * response[j] * target[j] / source[j];
        const double srgb[3][3] = {
            {3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.2040, 1.0570}};
        double linear = 0;
        for (int j = 0; j < 3; ++j)
            linear += srgb[channel][j] * xyz65[j];
        linear = std::clamp(linear, 0.0, 1.0);
        return 255.0 * (linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055);
    };
    // Whites, greys, the primaries and secondaries of sRGB, and colours between.
    const double colours[][3] = {{100, 0, 0},         {0, 0, 0},           {50, 0, 0},
                                 {54.3, 80.8, 69.9},  {87.8, -79.3, 81},   {29.6, 68.3, -112},
                                 {97.6, -15.7, 93.4}, {60.2, 93.5, -60.5}, {90.7, -50.6, -15},
                                 {75, 20, -30},       {30, -20, 40},       {65, 5, 5}};
    constexpr uint32_t count = sizeof colours / sizeof colours[0];
    struct Case
    {
        const char* name;
        uint16_t photometric, bits;
    };
    const Case cases[] = {{"lab8.tif", PHOTOMETRIC_CIELAB, 8},
                          {"lab16.tif", PHOTOMETRIC_CIELAB, 16},
                          {"icclab8.tif", PHOTOMETRIC_ICCLAB, 8}};
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool sixteen = c.bits == 16;
        const bool icc = c.photometric == PHOTOMETRIC_ICCLAB;
        const double full = sixteen ? 65535.0 : 255.0;
        // The samples as the file holds them, and the L*a*b* they stand for.
        std::vector<std::array<uint64_t, 3>> samples(count);
        std::vector<std::array<double, 3>> lab(count);
        for (uint32_t i = 0; i < count; ++i) {
            const long l = std::lround(colours[i][0] * full / 100.0);
            samples[i][0] = static_cast<uint64_t>(l);
            lab[i][0] = l * 100.0 / full;
            for (int k = 1; k < 3; ++k) {
                const long v =
                    std::lround(std::clamp(colours[i][k], -128.0, 127.0) * (sixteen ? 256.0 : 1.0));
                lab[i][k] = v / (sixteen ? 256.0 : 1.0);
                samples[i][k] = icc ? static_cast<uint64_t>(v + 128)
                                    : static_cast<uint64_t>(v) & (sixteen ? 0xFFFF : 0xFF);
            }
        }
        TiffPicture picture;
        picture.width = count;
        picture.height = 1;
        picture.samples = 3;
        picture.bits = c.bits;
        picture.photometric = c.photometric;
        picture.sample = [&](uint32_t x, uint32_t, unsigned s) { return samples[x][s]; };
        ASSERT_TRUE(writeTiffPicture(folder / c.name, picture));
        auto image = loadTiff(folder / c.name);
        ASSERT_EQ(image->getSpectrum(), 3u);
        for (uint32_t i = 0; i < count; ++i)
            for (unsigned k = 0; k < 3; ++k)
                EXPECT_NEAR(valueAt(image, i, 0, k), reference(lab[i][0], lab[i][1], lab[i][2], k), 2.0)
                    << "L*a*b* " << lab[i][0] << " " << lab[i][1] << " " << lab[i][2] << ", channel " << k;
    }
}

// The Orientation tag turns the picture upright on every path: samples spread as they are (strips and
// tiles), converted (a palette, a bilevel picture) and read by libtiff's RGBA interface (signed 8-bit
// samples). The information record gives the upright sides, and a picture read into an image of those sides
// (as the frames of image folders are) lands there upright.
TEST(TiffReader, OrientationIsHonouredOnEveryPath)
{
    ScratchFolder folder;
    struct Layout
    {
        const char* name;
        uint16_t samples, bits, format, photometric;
        bool tiled;
    };
    const Layout layouts[] = {{"rgb", 3, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, false},
                              {"grey16-tiles", 1, 16, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, true},
                              {"palette", 1, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_PALETTE, false},
                              {"bilevel", 1, 1, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, false},
                              {"signed8", 1, 8, SAMPLEFORMAT_INT, PHOTOMETRIC_MINISBLACK, false}};
    const std::vector<uint16_t> map = colourMap(8);
    struct Size
    {
        uint32_t width, height;
    };
    const Size sizes[] = {{3, 2}, {2, 2}, {157, 93}};
    for (const auto& layout : layouts)
        for (const auto& size : sizes)
            for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
                const std::string name = std::string(layout.name) + "-" + std::to_string(size.width) + "x" +
                                         std::to_string(size.height) + "-" + std::to_string(orientation) +
                                         ".tif";
                SCOPED_TRACE(name);
                const uint32_t w = size.width, h = size.height;
                // A stored value per pixel and sample that no symmetry of the picture repeats.
                const auto stored = [&](uint32_t x, uint32_t y, unsigned s) -> uint64_t {
                    if (layout.bits == 1)
                        return (x * 7 + y * 3 + x * y) % 5 < 2 ? 1 : 0;
                    return (x * 37 + y * 101 + s * 59 + x * y) % 256;
                };
                TiffPicture picture = laidOut(
                    w, h,
                    {layout.samples, layout.bits, layout.format, layout.photometric, false, layout.tiled});
                picture.orientation = orientation;
                picture.rowsPerStrip = 16;
                if (layout.photometric == PHOTOMETRIC_PALETTE)
                    picture.colourMap = map;
                picture.sample = [&](uint32_t x, uint32_t y, unsigned s) {
                    return layout.bits == 16 ? stored(x, y, s) * 257 : stored(x, y, s);
                };
                const std::string path = folder / name;
                ASSERT_TRUE(writeTiffPicture(path, picture));
                // Where the tag puts the stored row 0 and column 0.
                const bool onSide = orientation >= 5;
                const bool firstRowAtRight = orientation == 6 || orientation == 7;
                const bool firstRowAtBottom = orientation == 3 || orientation == 4;
                const bool firstColumnAtRight = orientation == 2 || orientation == 3;
                const bool firstColumnAtBottom = orientation == 7 || orientation == 8;
                const uint32_t uprightWidth = onSide ? h : w, uprightHeight = onSide ? w : h;
                // The stored value shown at each upright pixel, as the file's reader gives it.
                std::vector<float> expected(static_cast<std::size_t>(uprightWidth) * uprightHeight * 3);
                for (uint32_t sy = 0; sy < h; ++sy)
                    for (uint32_t sx = 0; sx < w; ++sx) {
                        uint32_t dx = 0, dy = 0;
                        if (onSide) {
                            dx = firstRowAtRight ? h - 1 - sy : sy;
                            dy = firstColumnAtBottom ? w - 1 - sx : sx;
                        } else {
                            dx = firstColumnAtRight ? w - 1 - sx : sx;
                            dy = firstRowAtBottom ? h - 1 - sy : sy;
                        }
                        for (unsigned c = 0; c < 3; ++c) {
                            const uint64_t v = stored(sx, sy, layout.samples == 3 ? c : 0);
                            float shown = static_cast<float>(v);
                            if (layout.photometric == PHOTOMETRIC_PALETTE)
                                shown = map[c * 256 + v] * (255.0f / 65535.0f);
                            else if (layout.bits == 1)
                                shown = v ? 255.0f : 0.0f;
                            expected[(static_cast<std::size_t>(c) * uprightHeight + dy) * uprightWidth + dx] =
                                shown;
                        }
                    }
                const auto info = MImageInfo::Create(path);
                ASSERT_NE(info, nullptr);
                EXPECT_EQ(info->getWidthValue(), uprightWidth);
                EXPECT_EQ(info->getHeightValue(), uprightHeight);
                auto image = loadTiff(path);
                ASSERT_EQ(image->getWidth(), uprightWidth);
                ASSERT_EQ(image->getHeight(), uprightHeight);
                EXPECT_LE(
                    worstDifference(
                        image,
                        [&](uint32_t x, uint32_t y, unsigned c) {
                            return expected[(static_cast<std::size_t>(c) * uprightHeight + y) * uprightWidth +
                                            x];
                        }),
                    1e-3f);
                if (image->getSpectrum() != 3)
                    continue;
                // Into an image of the sides the information record gives, with a fourth channel left alone.
                auto target = MImage::Create(static_cast<int>(info->getWidthValue()),
                                             static_cast<int>(info->getHeightValue()), 1, 4);
                target->clear();
                bool into = false;
                MImage::Shared other;
                ASSERT_TRUE(target->loadInto(path, 0, into, other)) << target->messages().errorText();
                EXPECT_TRUE(into);
                EXPECT_EQ(other, nullptr);
                float worst = 0.0f;
                for (unsigned c = 0; c < 3; ++c)
                    for (uint32_t y = 0; y < uprightHeight; ++y)
                        for (uint32_t x = 0; x < uprightWidth; ++x)
                            worst = std::max(
                                worst, std::fabs(valueAt(target, x, y, c) -
                                                 expected[(static_cast<std::size_t>(c) * uprightHeight + y) *
                                                              uprightWidth +
                                                          x]));
                EXPECT_LE(worst, 1e-3f);
            }
}

// In one-shot work (an export) the file is read, not mapped: its pages never count beside the decoded
// picture, which a picture of floats (a file as large as its buffer) would otherwise double.
TEST(TiffReader, AFileReadForOneShotWorkTakesNoMemoryBesideItsPicture)
{
    const NCore::OneShotRun::Scope work(true);
    ScratchFolder folder;
    constexpr unsigned width = 2000;
    constexpr unsigned height = 1500;
    const auto sample = [](unsigned x, unsigned y, unsigned c) { return (x * 3 + y * 5 + c * 40) % 256; };
    TiffPicture floats;
    floats.width = width;
    floats.height = height;
    floats.samples = 3;
    floats.bits = 32;
    floats.format = SAMPLEFORMAT_IEEEFP;
    floats.photometric = PHOTOMETRIC_RGB;
    floats.rowsPerStrip = 16;
    floats.sample = [&](uint32_t x, uint32_t y, unsigned c) { return floatBits(float(sample(x, y, c))); };
    ASSERT_TRUE(writeTiffPicture(folder / "floats.tif", floats));
    const long pictureMiB = long(width) * height * 3 * sizeof(float) >> 20;
    ASSERT_GE(long(std::filesystem::file_size(folder / "floats.tif") >> 20), pictureMiB);
    const PeakMemory peak;
    const auto image = loadTiff(folder / "floats.tif");
    ASSERT_EQ(image->getWidth(), width);
    EXPECT_EQ(valueAt(image, width - 1, height - 1, 2), float(sample(width - 1, height - 1, 2)));
    if (peak.available()) {
        EXPECT_LT(peak.growthMiB(), pictureMiB * 3 / 2);
    }
}

// Every refusal says what is wrong with the file, once: libtiff's reason for what it cannot open or decode
// (without the file's name, which the refusal gives already), its warning where that is all it says (a fax
// strip that ends before its first line), the reader's own for a picture it will not read; and the error
// that stopped the step, not one that libtiff went on from (an entry of an unknown type, a second directory
// it cannot read).
TEST(TiffReader, RefusalsSayWhatIsWrong)
{
    ScratchFolder folder;
    TiffPicture grey;
    grey.width = 40;
    grey.height = 24;
    grey.rowsPerStrip = 24;
    grey.sample = [](uint32_t x, uint32_t y, unsigned) { return (x * 7 + y * 3) % 256; };
    TiffPicture fax = grey;
    fax.bits = 1;
    fax.photometric = PHOTOMETRIC_MINISWHITE;
    fax.compression = COMPRESSION_CCITTFAX4;
    fax.sample = [](uint32_t x, uint32_t y, unsigned) { return (x / 3 + y / 2) % 2; };
    TiffPicture deflated = grey;
    deflated.compression = COMPRESSION_ADOBE_DEFLATE;
    TiffPicture oldDeflated = grey;
    oldDeflated.compression = COMPRESSION_DEFLATE;
    TiffPicture pixarLog = grey;
    pixarLog.compression = COMPRESSION_PIXARLOG;
    struct Case
    {
        const char* name;
        const TiffPicture* picture;
        std::function<void(FirstDirectory&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"header.tif", nullptr, nullptr, "is a damaged TIFF file: Cannot read TIFF header"},
        // An entry of a type libtiff does not know, which it reports as an error and goes on from, in
        // place of the strips' offsets.
        {"lost-offsets.tif", &grey, [](FirstDirectory& d) { d.retag(TIFFTAG_STRIPOFFSETS, 65000, 256); },
         "is a damaged TIFF file: MissingRequired: TIFF directory is missing required \"StripOffsets\" "
         "field"},
        {"samples.tif", &grey, [](FirstDirectory& d) { d.setValue(TIFFTAG_SAMPLESPERPIXEL, 20); },
         "is a damaged TIFF file: it declares 20 samples a pixel"},
        {"photometric.tif", &grey, [](FirstDirectory& d) { d.setValue(TIFFTAG_PHOTOMETRIC, 255); },
         "is a TIFF file of a layout that cannot be read: Sorry, can not handle image with "
         "PhotometricInterpretation=255"},
        {"fax-cut.tif", &fax, [](FirstDirectory& d) { d.setValue(TIFFTAG_STRIPBYTECOUNTS, 1); },
         "is a damaged TIFF file: Fax4Decode: Premature EOL at line 0 of strip 0"},
        {"deflate-and-a-lost-directory.tif", &deflated,
         [](FirstDirectory& d) {
             const std::size_t data = d.at(d.entry(TIFFTAG_STRIPOFFSETS) + 8, 4);
             d.bytes.replace(data, 8, "damaged!");
             d.setNextDirectory(0x7FFFFF00);
         },
         "is a damaged TIFF file: ZIPDecode: Decoding error at scanline 0"},
        // Compressed data that ends before the picture, for which zlib has no words of its own.
        {"deflate-cut.tif", &deflated, [](FirstDirectory& d) { d.setValue(TIFFTAG_STRIPBYTECOUNTS, 40); },
         "is a damaged TIFF file: ZIPDecode: ZLib error: the compressed data ends early"},
        {"old-deflate-cut.tif", &oldDeflated,
         [](FirstDirectory& d) { d.setValue(TIFFTAG_STRIPBYTECOUNTS, 2); },
         "is a damaged TIFF file: ZIPDecode: ZLib error: the compressed data ends early"},
        {"pixarlog-cut.tif", &pixarLog, [](FirstDirectory& d) { d.setValue(TIFFTAG_STRIPBYTECOUNTS, 40); },
         "is a damaged TIFF file: PixarLogDecode: ZLib error: the compressed data ends early"},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        SCOPED_TRACE(path);
        std::string bytes = std::string("II*\0\x08\0", 6);
        if (c.picture) {
            ASSERT_TRUE(writeTiffPicture(path, *c.picture));
            bytes = readBytes(path);
            FirstDirectory directory{bytes};
            c.damage(directory);
        }
        ASSERT_TRUE(writeBytes(path, bytes));
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        const std::string why = image->messages().errorText();
        EXPECT_EQ(why.find("\"" + path + "\" " + c.reason), 0u) << why;
        EXPECT_EQ(why.find(path, path.size() + 1), std::string::npos) << why;
    }
}

// Samples of 1, 2 and 4 bits, which lie several to a byte, give the levels of their range exactly: a bilevel
// picture black and white (either way round), 2 bits in steps of 85, 4 bits in steps of 17; in rows of widths
// that end inside a byte, from strips, tiles and separate planes, as grey, grey with alpha and palette
// pictures, and on every page of a multi-page fax.
TEST(TiffReader, SamplesNarrowerThanAByteGiveExactLevels)
{
    ScratchFolder folder;
    struct Case
    {
        const char* name;
        uint16_t samples, bits, photometric, compression;
        bool separate, tiled;
        unsigned width, pages;
    };
    const Case cases[] = {
        {"white-is-zero.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, false, false, 21, 1},
        {"black-is-zero.tif", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, false, false, 13, 1},
        {"fax-pages.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, false, false, 37, 3},
        {"fax-black-is-zero.tif", 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_CCITTFAX4, false, false, 29, 1},
        {"bilevel-tiles.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, false, true, 35, 1},
        {"grey2.tif", 1, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, false, false, 11, 1},
        {"grey2-white.tif", 1, 2, PHOTOMETRIC_MINISWHITE, COMPRESSION_LZW, false, false, 7, 1},
        {"grey4.tif", 1, 4, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, false, false, 9, 1},
        {"grey4-white-tiles.tif", 1, 4, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, false, true, 19, 1},
        {"grey4-alpha.tif", 2, 4, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, false, false, 5, 1},
        {"grey2-alpha-planes.tif", 2, 2, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, true, false, 3, 1},
        {"palette1.tif", 1, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, false, false, 17, 1},
        {"palette2.tif", 1, 2, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, false, true, 6, 1},
        {"palette4.tif", 1, 4, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, false, false, 15, 2},
        // Pictures large enough to be written past the caches, rows of an odd width beginning on every
        // alignment.
        {"wide-bilevel.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, false, false, 838869, 1},
        {"wide-grey2.tif", 1, 2, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, false, false, 838871, 1},
    };
    constexpr unsigned height = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t top = (1u << c.bits) - 1;
        const auto sample = [top](uint32_t x, uint32_t y, unsigned s) {
            return uint64_t((x * 5 + y * 3 + s * 7 + (x * y) % 5) % (top + 1));
        };
        TiffPicture picture = laidOut(
            c.width, height, {c.samples, c.bits, SAMPLEFORMAT_UINT, c.photometric, c.separate, c.tiled});
        picture.compression = c.compression;
        picture.rowsPerStrip = 3;
        picture.pages = c.pages;
        picture.sample = sample;
        if (c.samples == 2)
            picture.extraSamples = {EXTRASAMPLE_UNASSALPHA};
        if (c.photometric == PHOTOMETRIC_PALETTE)
            picture.colourMap = colourMap(c.bits);
        ASSERT_TRUE(writeTiffPicture(folder / c.name, picture));
        auto image = loadTiff(folder / c.name);
        ASSERT_EQ(image->getWidth(), c.width);
        ASSERT_EQ(image->getDepth(), c.pages);
        const unsigned channels = c.photometric == PHOTOMETRIC_PALETTE ? 3 : c.samples;
        ASSERT_EQ(image->getSpectrum(), channels);
        const auto level = [&](uint64_t v) { return static_cast<float>(double(v) * (255.0 / top)); };
        for (unsigned page = 0; page < c.pages; ++page)
            for (unsigned ch = 0; ch < channels; ++ch)
                for (uint32_t y = 0; y < height; ++y)
                    for (uint32_t x = 0; x < c.width; ++x) {
                        const uint32_t row = y + page * height;
                        float expected = 0.0f;
                        if (c.photometric == PHOTOMETRIC_PALETTE)
                            expected =
                                picture.colourMap[ch * (top + 1) + sample(x, row, 0)] * (255.0f / 65535.0f);
                        else if (ch == 1)
                            expected = level(sample(x, row, 1));
                        else if (c.photometric == PHOTOMETRIC_MINISWHITE)
                            expected = 255.0f - level(sample(x, row, 0));
                        else
                            expected = level(sample(x, row, 0));
                        const float value =
                            image->getPixels()[((ch * c.pages + page) * height + y) * c.width + x];
                        ASSERT_EQ(value, expected)
                            << "page " << page << " channel " << ch << " at " << x << ", " << y;
                    }
    }
}
