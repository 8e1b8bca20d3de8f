// OpenEXR headers are checked before the library reads them: files the library writes, of every layout and
// with attributes of every type, pass the check and load; hostile headers are refused with a reason before
// the library makes a buffer for them.

#include "LargestAllocation.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <ImfBoxAttribute.h>
#include <ImfChromaticitiesAttribute.h>
#include <ImfDeepImageStateAttribute.h>
#include <ImfDoubleAttribute.h>
#include <ImfEnvmapAttribute.h>
#include <ImfFloatAttribute.h>
#include <ImfFloatVectorAttribute.h>
#include <ImfHeader.h>
#include <ImfIntAttribute.h>
#include <ImfKeyCodeAttribute.h>
#include <ImfMatrixAttribute.h>
#include <ImfPreviewImage.h>
#include <ImfRationalAttribute.h>
#include <ImfRgbaFile.h>
#include <ImfStringAttribute.h>
#include <ImfStringVectorAttribute.h>
#include <ImfTiledRgbaFile.h>
#include <ImfTimeCodeAttribute.h>
#include <ImfVecAttribute.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// The bytes of a file written by hand, little-endian as the format is.
class ExrBytes
{
public:
    // flags: the bits above the version number (0x200 a tiled single part).
    explicit ExrBytes(uint32_t flags = 0)
    {
        m_bytes = std::string("\x76\x2f\x31\x01", 4);
        put32(2 | flags);
    }

    // An attribute whose declared size is the value's unless given.
    ExrBytes& attribute(const std::string& name, const std::string& type, const std::string& value,
                        int64_t declared = -1)
    {
        m_bytes += name + '\0' + type + '\0';
        put32(static_cast<uint32_t>(declared < 0 ? static_cast<int64_t>(value.size()) : declared));
        m_bytes += value;
        return *this;
    }
    ExrBytes& raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // The end of the header, the offset table of so many chunks and one chunk of a few bytes.
    ExrBytes& end(unsigned chunks = 1)
    {
        m_bytes += '\0';
        const uint64_t first = m_bytes.size() + 8 * uint64_t(chunks);
        for (unsigned i = 0; i < chunks; ++i) {
            put32(static_cast<uint32_t>(first));
            put32(static_cast<uint32_t>(first >> 32));
        }
        put32(0);
        put32(4);
        put32(0);
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }

    static std::string int32(int32_t v)
    {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
        return s;
    }
    static std::string box(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY)
    {
        return int32(minX) + int32(minY) + int32(maxX) + int32(maxY);
    }
    // An entry of a channel list: the name, the sample type (1 half, 2 float) and the sampling along both
    // sides.
    static std::string channel(const std::string& name, int32_t type, int32_t sampling)
    {
        return name + '\0' + int32(type) + std::string(4, '\0') + int32(sampling) + int32(sampling);
    }
    // The list of one channel of 32-bit floats, sampled at every pixel.
    static std::string floatChannel(const std::string& name) { return channel(name, 2, 1) + '\0'; }
    static std::string tiles(uint32_t width, uint32_t height, unsigned char mode)
    {
        return int32(static_cast<int32_t>(width)) + int32(static_cast<int32_t>(height)) +
               std::string(1, static_cast<char>(mode));
    }

private:
    void put32(uint32_t v) { m_bytes += int32(static_cast<int32_t>(v)); }

    std::string m_bytes;
};

// Away from the origin, at even coordinates as sampled chroma wants them.
const Imath::V2i nearTheOrigin(-4, 6);

// A header of every attribute type the library knows, so that each is read at the size the library writes.
Imf::Header headerOfEveryType(int width, int height, Imf::Compression compression, Imath::V2i origin)
{
    Imf::Header header(width, height);
    header.compression() = compression;
    header.dataWindow() = Imath::Box2i(origin, origin + Imath::V2i(width - 1, height - 1));
    header.insert("anInt", Imf::IntAttribute(-7));
    header.insert("aFloat", Imf::FloatAttribute(0.5f));
    header.insert("aDouble", Imf::DoubleAttribute(0.25));
    header.insert("aString", Imf::StringAttribute("a text"));
    header.insert("strings", Imf::StringVectorAttribute({"one", "", "three"}));
    header.insert("floats", Imf::FloatVectorAttribute({1.0f, 2.0f}));
    header.insert("v2i", Imf::V2iAttribute(Imath::V2i(1, 2)));
    header.insert("v2f", Imf::V2fAttribute(Imath::V2f(1, 2)));
    header.insert("v2d", Imf::V2dAttribute(Imath::V2d(1, 2)));
    header.insert("v3i", Imf::V3iAttribute(Imath::V3i(1, 2, 3)));
    header.insert("v3f", Imf::V3fAttribute(Imath::V3f(1, 2, 3)));
    header.insert("v3d", Imf::V3dAttribute(Imath::V3d(1, 2, 3)));
    header.insert("box2f", Imf::Box2fAttribute(Imath::Box2f(Imath::V2f(0, 0), Imath::V2f(1, 1))));
    header.insert("m33f", Imf::M33fAttribute(Imath::M33f()));
    header.insert("m33d", Imf::M33dAttribute(Imath::M33d()));
    header.insert("m44f", Imf::M44fAttribute(Imath::M44f()));
    header.insert("m44d", Imf::M44dAttribute(Imath::M44d()));
    header.insert("chromaticities", Imf::ChromaticitiesAttribute(Imf::Chromaticities()));
    header.insert("keyCode", Imf::KeyCodeAttribute(Imf::KeyCode(1, 2, 3, 4, 5, 4, 64)));
    header.insert("timeCode", Imf::TimeCodeAttribute(Imf::TimeCode(1, 2, 3, 4)));
    header.insert("rational", Imf::RationalAttribute(Imf::Rational(24000, 1001)));
    header.insert("envmap", Imf::EnvmapAttribute(Imf::ENVMAP_CUBE));
    header.insert("state", Imf::DeepImageStateAttribute(Imf::DIS_TIDY));
    header.setPreviewImage(Imf::PreviewImage(3, 2));
    return header;
}

std::vector<Imf::Rgba> rgbaPixels(int width, int height)
{
    std::vector<Imf::Rgba> pixels(static_cast<std::size_t>(width) * height);
    for (int i = 0; i < width * height; ++i)
        pixels[i] = Imf::Rgba(static_cast<float>(i % 7) / 7.0f, 0.5f, static_cast<float>(i % 3) / 3.0f, 1.0f);
    return pixels;
}

// Where the library finds pixel (0, 0) of the pixels of a window that starts at the origin given: an address
// far outside them for a window far from (0, 0), computed as a number, which may wrap, as a pointer may not.
const Imf::Rgba* frameOrigin(const std::vector<Imf::Rgba>& pixels, Imath::V2i origin, int width)
{
    const uintptr_t offset =
        (uintptr_t(int64_t(origin.x)) + uintptr_t(int64_t(origin.y)) * uintptr_t(width)) * sizeof(Imf::Rgba);
    return reinterpret_cast<const Imf::Rgba*>(reinterpret_cast<uintptr_t>(pixels.data()) - offset);
}

bool writeScanLines(const std::string& path, int width, int height, Imf::Compression compression,
                    Imf::RgbaChannels channels = Imf::WRITE_RGBA, Imath::V2i origin = nearTheOrigin)
{
    try {
        const Imf::Header header = headerOfEveryType(width, height, compression, origin);
        const std::vector<Imf::Rgba> pixels = rgbaPixels(width, height);
        Imf::RgbaOutputFile file(path.c_str(), header, channels);
        file.setFrameBuffer(frameOrigin(pixels, origin, width), 1, width);
        file.writePixels(height);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Every level of the map is written, as a tiled file holds it.
bool writeTiles(const std::string& path, int width, int height, Imf::LevelMode mode,
                Imf::LevelRoundingMode rounding, Imath::V2i origin = nearTheOrigin)
{
    try {
        const Imf::Header header = headerOfEveryType(width, height, Imf::ZIP_COMPRESSION, origin);
        const std::vector<Imf::Rgba> pixels = rgbaPixels(width, height);
        Imf::TiledRgbaOutputFile file(path.c_str(), header, Imf::WRITE_RGBA, 16, 8, mode, rounding);
        file.setFrameBuffer(frameOrigin(pixels, origin, width), 1, width);
        for (int lx = 0; lx < file.numXLevels(); ++lx)
            for (int ly = 0; ly < file.numYLevels(); ++ly) {
                if (!file.isValidLevel(lx, ly))
                    continue;
                file.writeTiles(0, file.numXTiles(lx) - 1, 0, file.numYTiles(ly) - 1, lx, ly);
            }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

TEST(ExrHeader, FilesOfEveryLayoutThatTheLibraryWritesLoad)
{
    ScratchFolder folder;
    std::vector<std::string> names;
    const Imf::Compression methods[] = {Imf::NO_COMPRESSION,  Imf::RLE_COMPRESSION,  Imf::ZIPS_COMPRESSION,
                                        Imf::ZIP_COMPRESSION, Imf::PIZ_COMPRESSION,  Imf::PXR24_COMPRESSION,
                                        Imf::B44_COMPRESSION, Imf::B44A_COMPRESSION, Imf::DWAA_COMPRESSION,
                                        Imf::DWAB_COMPRESSION};
    for (const Imf::Compression method : methods) {
        names.push_back("lines" + std::to_string(static_cast<int>(method)) + ".exr");
        ASSERT_TRUE(writeScanLines(folder / names.back(), 37, 19, method)) << names.back();
    }
    const std::pair<Imf::LevelMode, Imf::LevelRoundingMode> maps[] = {{Imf::ONE_LEVEL, Imf::ROUND_DOWN},
                                                                      {Imf::MIPMAP_LEVELS, Imf::ROUND_DOWN},
                                                                      {Imf::MIPMAP_LEVELS, Imf::ROUND_UP},
                                                                      {Imf::RIPMAP_LEVELS, Imf::ROUND_DOWN},
                                                                      {Imf::RIPMAP_LEVELS, Imf::ROUND_UP}};
    for (const auto& [mode, rounding] : maps) {
        names.push_back("tiles" + std::to_string(static_cast<int>(mode)) +
                        std::to_string(static_cast<int>(rounding)) + ".exr");
        ASSERT_TRUE(writeTiles(folder / names.back(), 37, 19, mode, rounding)) << names.back();
    }
    // Luminance and chroma, whose chroma is sampled at every second pixel of every second line.
    names.push_back("chroma.exr");
    ASSERT_TRUE(writeScanLines(folder / names.back(), 38, 20, Imf::PIZ_COMPRESSION, Imf::WRITE_YCA));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const bool chroma = name == "chroma.exr";
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(folder / name, 0)) << image->messages().errorText();
        EXPECT_EQ(image->getWidth(), chroma ? 38 : 37);
        EXPECT_EQ(image->getHeight(), chroma ? 20 : 19);
        EXPECT_EQ(image->getSpectrum(), 4u);
        NCore::MessageLog log;
        EXPECT_NE(MImageInfo::Create(folder / name, &log), nullptr) << log.errorText();
    }
}

// A data window may lie anywhere the format lets it, as far as a billion pixels from the origin on either
// side: a picture of lines, of tiles or of luminance and chroma reads the same wherever its window lies, and
// a small file whose far window holds no data is refused for that. Where the library finds the frame buffer's
// pixel (0, 0) for such a window lies far outside the buffer.
TEST(ExrHeader, AWindowFarFromTheOriginReadsWhereverItLies)
{
    ScratchFolder folder;
    const int far = 1000000000;
    const struct
    {
        const char* name;
        int width, height;
        Imath::V2i origin;
        // RGBA lines, 0; tiles, 1; luminance and chroma lines, 2.
        int kind;
    } cases[] = {{"low-lines", 16000, 2, Imath::V2i(0, far), 0},
                 {"high-left-lines", 40, 6, Imath::V2i(-far, -far), 0},
                 {"low-right-tiles", 16000, 2, Imath::V2i(far, far), 1},
                 {"low-right-chroma", 20000, 2, Imath::V2i(far, far), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto write = [&](const std::string& path, Imath::V2i origin) {
            return c.kind == 1 ? writeTiles(path, c.width, c.height, Imf::ONE_LEVEL, Imf::ROUND_DOWN, origin)
                               : writeScanLines(path, c.width, c.height, Imf::ZIP_COMPRESSION,
                                                c.kind == 2 ? Imf::WRITE_YCA : Imf::WRITE_RGBA, origin);
        };
        const std::string near = folder / (std::string(c.name) + "-near.exr");
        const std::string path = folder / (std::string(c.name) + ".exr");
        ASSERT_TRUE(write(near, nearTheOrigin));
        ASSERT_TRUE(write(path, c.origin));
        auto expected = MImage::Create();
        ASSERT_TRUE(expected->load(near, 0)) << expected->messages().errorText();
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(path, 0)) << image->messages().errorText();
        ASSERT_EQ(image->getWidth(), unsigned(c.width));
        ASSERT_EQ(image->getHeight(), unsigned(c.height));
        ASSERT_EQ(image->getSpectrum(), 4u);
        EXPECT_EQ(std::memcmp(image->getPixels(), expected->getPixels(),
                              std::size_t(c.width) * c.height * 4 * sizeof(float)),
                  0);
        NCore::MessageLog log;
        const auto info = MImageInfo::Create(path, &log);
        ASSERT_NE(info, nullptr) << log.errorText();
        EXPECT_EQ(info->getWidthValue(), uint64_t(c.width));
    }

    const std::string path = folder / "far-without-data.exr";
    ASSERT_TRUE(writeBytes(path, ExrBytes()
                                     .attribute("channels", "chlist",
                                                ExrBytes::channel("B", 2, 1) + ExrBytes::channel("G", 2, 1) +
                                                    ExrBytes::channel("R", 2, 1) + '\0')
                                     .attribute("compression", "compression", std::string(1, '\0'))
                                     .attribute("dataWindow", "box2i", ExrBytes::box(0, far, 15999, far))
                                     .attribute("displayWindow", "box2i", ExrBytes::box(0, 0, 0, 0))
                                     .end()
                                     .bytes()));
    auto image = MImage::Create();
    EXPECT_FALSE(image->load(path, 0));
    EXPECT_EQ(image->messages().firstError().rfind("\"" + path + "\" is a damaged OpenEXR file: ", 0), 0u)
        << image->messages().firstError();
}

TEST(ExrHeader, HostileHeadersAreRefusedBeforeTheLibraryMakesItsBuffers)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    const std::string red = ExrBytes::floatChannel("R");
    const std::string wide = ExrBytes::box(0, 0, (1 << 24) - 2, 0);
    const Case cases[] = {
        // A compression declared without a byte: the library reads its one byte all the same and then finds
        // a window 16.7 million pixels wide, which a walk by the declared sizes would take for part of a name
        // (174 bytes).
        {"hidden-window.exr",
         ExrBytes()
             .attribute("channels", "chlist", red)
             .attribute("compression", "compression", "", 0)
             .raw("\x04")
             .attribute("dataWindow", "box2i", wide)
             .attribute("displayWindow", "box2i", ExrBytes::box(0, 0, 0, 0))
             .end()
             .bytes(),
         "the attribute \"compression\" holds 0 bytes where its type \"compression\" has 1"},
        // The same window declared as it should be: a block of 32 such lines would take 2 GiB.
        {"wide-block.exr",
         ExrBytes()
             .attribute("channels", "chlist", red)
             .attribute("compression", "compression", "\x04")
             .attribute("dataWindow", "box2i", wide)
             .end()
             .bytes(),
         "decoding a block of 32 lines would take 2048 MiB, more than the 256 MiB its picture takes"},
        {"long-int.exr",
         ExrBytes()
             .attribute("channels", "chlist", red)
             .attribute("chunkCount", "int", ExrBytes::int32(1) + ExrBytes::int32(0))
             .end()
             .bytes(),
         "the attribute \"chunkCount\" holds 8 bytes where its type \"int\" has 4"},
        // Two lines of luminance and chroma 16.7 million pixels wide, which their reader would filter
        // through 32 lines of its own.
        {"chroma-lines.exr",
         ExrBytes()
             .attribute("channels", "chlist",
                        ExrBytes::channel("BY", 1, 2) + ExrBytes::channel("RY", 1, 2) +
                            ExrBytes::channel("Y", 1, 1) + '\0')
             .attribute("compression", "compression", std::string(1, '\0'))
             .attribute("dataWindow", "box2i", ExrBytes::box(0, 0, (1 << 24) - 1, 1))
             .end()
             .bytes(),
         "decoding its luminance and chroma would take 4096 MiB, more than the 512 MiB its picture takes"},
        // One pixel in a tile of 2^28 pixels.
        {"huge-tile.exr",
         ExrBytes(0x200)
             .attribute("channels", "chlist", red)
             .attribute("dataWindow", "box2i", ExrBytes::box(0, 0, 0, 0))
             .attribute("tiles", "tiledesc", ExrBytes::tiles(16384, 16384, 0))
             .end()
             .bytes(),
         "decoding a tile of 16384 x 16384 pixels would take 1024 MiB, more than the 64 MiB its picture "
         "takes"},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const std::string expected = "\"" + path + "\" is a damaged OpenEXR file: " + c.reason;
        const LargestAllocation largest;
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        EXPECT_EQ(image->messages().errorText(), expected);
        NCore::MessageLog log;
        EXPECT_EQ(MImageInfo::Create(path, &log), nullptr);
        EXPECT_NE(log.errorText().find(c.reason), std::string::npos) << log.errorText();
        if (largest.available()) {
            EXPECT_LT(largest.bytes(), std::size_t(16) << 20);
        }
    }
}

namespace {

// The bytes of a chunk of scan lines or of a tile: where it lies (the first line, or the tile's place and
// level), the size of its data and so many bytes of that data.
std::string lineChunk(int32_t y, uint32_t size, std::size_t held)
{
    return ExrBytes::int32(y) + ExrBytes::int32(static_cast<int32_t>(size)) + std::string(held, '\x3c');
}

std::string tileChunk(uint32_t size, std::size_t held)
{
    return std::string(16, '\0') + ExrBytes::int32(static_cast<int32_t>(size)) + std::string(held, '\x3c');
}

// A table of chunks, each offset the one given.
std::string offsets(std::size_t count, uint64_t offset)
{
    std::string table;
    for (std::size_t i = 0; i < count; ++i)
        table += ExrBytes::int32(static_cast<int32_t>(offset)) +
                 ExrBytes::int32(static_cast<int32_t>(offset >> 32));
    return table;
}

} // namespace

// Small files that declare a picture of gigabytes, of lines and of tiles, whose table of chunks ends early,
// whose chunks are missing, or whose first chunk is cut short: each is refused, naming the file once, by a
// read and by the information reader where it cannot tell the picture either, and none costs memory for the
// picture it never held, nor for a table of chunks the file cannot hold. Measured in a process of its own.
TEST(ExrHeader, ASmallFileDeclaringALargePictureCostsNoMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int32_t side = 16000;
    const std::string rgb =
        ExrBytes::channel("B", 1, 1) + ExrBytes::channel("G", 1, 1) + ExrBytes::channel("R", 1, 1) + '\0';
    const auto header = [&](uint32_t flags, int32_t width, int32_t height, const std::string& channels) {
        ExrBytes bytes(flags);
        bytes.attribute("channels", "chlist", channels)
            .attribute("compression", "compression", "\x03")
            .attribute("dataWindow", "box2i", ExrBytes::box(0, 0, width - 1, height - 1))
            .attribute("displayWindow", "box2i", ExrBytes::box(0, 0, width - 1, height - 1));
        return bytes;
    };
    // Blocks of 16 lines, and tiles of 256 x 256 pixels.
    const std::size_t lineChunks = side / 16;
    const std::size_t tileChunks = std::size_t((side + 255) / 256) * ((side + 255) / 256);
    const std::string lines = header(0, side, side, rgb).raw(std::string(1, '\0')).bytes();
    const std::string tiles = header(0x200, side, side, rgb)
                                  .attribute("tiles", "tiledesc", ExrBytes::tiles(256, 256, 0))
                                  .raw(std::string(1, '\0'))
                                  .bytes();
    const uint64_t firstLineChunk = lines.size() + 8 * lineChunks;
    const uint64_t firstTile = tiles.size() + 8 * tileChunks;
    const struct
    {
        const char* name;
        std::string bytes;
        uint64_t values;
        // Whether the information reader, which reads no pixel, may describe it.
        bool described;
    } cases[] = {
        // One line of 2^27, which the library's table of that many offsets would take a GiB.
        {"tall-lines.exr",
         header(0, 1, 1 << 27, ExrBytes::floatChannel("Y"))
             .attribute("lineOrder", "lineOrder", std::string(1, '\0'))
             .end()
             .bytes(),
         uint64_t(1) << 27, false},
        // Tiles of 2 x 2 pixels at every level of a map: 85 million offsets.
        {"small-tiles.exr",
         header(0x200, side, side, rgb)
             .attribute("tiles", "tiledesc", ExrBytes::tiles(2, 2, 1))
             .end()
             .bytes(),
         uint64_t(side) * side * 3, false},
        {"lines-without-chunks.exr", lines + offsets(lineChunks, 0), uint64_t(side) * side * 3, true},
        {"lines-cut.exr", lines + offsets(lineChunks, firstLineChunk) + lineChunk(0, 200000, 100),
         uint64_t(side) * side * 3, true},
        {"tiles-without-chunks.exr", tiles + offsets(tileChunks, 0), uint64_t(side) * side * 3, true},
        {"tiles-cut.exr", tiles + offsets(tileChunks, firstTile) + tileChunk(200000, 100),
         uint64_t(side) * side * 3, true},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        ASSERT_LT(c.bytes.size(), 64u << 10);
        const bool described = c.described;
        const auto refused = [path, described]() -> std::string {
            auto image = MImage::Create();
            if (image->load(path, 0))
                return "read";
            // Named once: the library's own words name the file too.
            const std::string refusal = image->messages().firstError();
            if (refusal.rfind("\"" + path + "\" is ", 0) != 0 ||
                refusal.find(path, path.size() + 2) != std::string::npos)
                return "refused with: " + refusal;
            NCore::MessageLog log;
            const bool info = MImageInfo::Create(path, &log) != nullptr;
            if (info != described)
                return info ? "described" : "not described: " + log.errorText();
            return {};
        };
        EXPECT_EXIT(exitWithPeakGrowth(refused, peakAllowanceMiB(c.values), folder.path()),
                    testing::ExitedWithCode(0), "");
    }
}
