#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/Codecs/MGifDecoder.h"
#include "Media/Codecs/MGifEncoder.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include <dlfcn.h>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// How many more colour maps giflib may allocate before one fails; -1 for no failure.
std::atomic<int> colourMapsBeforeFailure{-1};
std::atomic<int> colourMapsMade{0};

} // namespace

// Stands in for giflib's own function, which giflib calls too, so that a test can make an allocation fail
// in the middle of writing a frame.
extern "C" ColorMapObject* GifMakeMapObject(int colorCount, const GifColorType* colorMap)
{
    using Make = ColorMapObject* (*)(int, const GifColorType*);
    static const Make make = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "GifMakeMapObject"));
    ++colourMapsMade;
    int left = colourMapsBeforeFailure.load();
    while (left >= 0 && !colourMapsBeforeFailure.compare_exchange_weak(left, left - 1))
        ;
    return left == 0 || !make ? nullptr : make(colorCount, colorMap);
}

namespace {

std::vector<float> rgba(const MImage::Shared& image, int x, int y)
{
    float v[4] = {-1, -1, -1, -1};
    image->getPixel(x, y, v[0], v[1], v[2], v[3]);
    return {v[0], v[1], v[2], v[3]};
}

std::vector<float> rgba(DecodedImage& image, int x, int y)
{
    const std::size_t at = static_cast<std::size_t>(y) * image.width() + static_cast<std::size_t>(x);
    std::vector<float> values;
    for (unsigned c = 0; c < 4; ++c)
        values.push_back(c < image.spectrum() ? image.plane(c)[at] : -1.0f);
    return values;
}

void setPixel(DecodedImage& image, int x, int y, float value)
{
    for (unsigned c = 0; c < image.spectrum(); ++c)
        image.plane(c)[static_cast<std::size_t>(y) * image.width() + static_cast<std::size_t>(x)] = value;
}

const ImageCodec& gif()
{
    return *ImageCodecRegistry::instance().find(ImageFormat::Gif);
}

// The first slice of an image as the encoder reads its frames.
PlanarView viewOf(const MImage::Shared& image)
{
    return PlanarView{image->getPixels(), static_cast<uint32_t>(image->getWidth()),
                      static_cast<uint32_t>(image->getHeight()), static_cast<uint32_t>(image->getDepth()),
                      static_cast<uint32_t>(image->getSpectrum())};
}

// Four colours: black, red, green, blue.
const std::vector<unsigned char> fourColours = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

GifFrame fullFrame(int width, int height, unsigned char index)
{
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indexes.assign(static_cast<std::size_t>(width * height), index);
    return frame;
}

} // namespace

TEST(GifDecoder, FramesForwardAndBack)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeGif(folder / "three.gif", 4, 3, 0, fourColours,
                         {fullFrame(4, 3, 1), fullFrame(4, 3, 2), fullFrame(4, 3, 3)}));
    MGifDecoder decoder(gif());
    ASSERT_TRUE(decoder.open(folder / "three.gif"));
    EXPECT_EQ(decoder.getWidth(), 4u);
    EXPECT_EQ(decoder.getHeight(), 3u);
    EXPECT_EQ(decoder.frames(), 3u);
    DecodedImage image;
    ASSERT_TRUE(decoder.read_frame(2, &image));
    EXPECT_EQ(rgba(image, 0, 0), (std::vector<float>{0, 0, 255, 255}));
    const float* buffer = image.data();
    ASSERT_TRUE(decoder.read_frame(1, &image));
    EXPECT_EQ(rgba(image, 3, 2), (std::vector<float>{0, 255, 0, 255}));
    // The buffer of the screen's size is reused from frame to frame.
    EXPECT_EQ(image.data(), buffer);
    setPixel(image, 0, 0, 7);
    EXPECT_TRUE(decoder.read_frame(1, &image));
    EXPECT_EQ(rgba(image, 0, 0)[0], 7.0f);
    EXPECT_FALSE(decoder.read_frame(5, &image));
    EXPECT_TRUE(decoder.read_frame(0, &image));
    EXPECT_EQ(rgba(image, 0, 0), (std::vector<float>{255, 0, 0, 255}));

    auto third = MImage::Create();
    ASSERT_TRUE(third->load(folder / "three.gif", 2));
    EXPECT_EQ(third->getSpectrum(), 4u);
    EXPECT_EQ(rgba(third, 1, 1), (std::vector<float>{0, 0, 255, 255}));
    EXPECT_FALSE(third->load(folder / "three.gif", 3));
    std::filesystem::copy_file(folder / "three.gif", folder / "THREE.GIF");
    EXPECT_TRUE(MImage::Create()->load(folder / "THREE.GIF", 0));
}

TEST(GifDecoder, PartialInterlacedAndTransparentFrames)
{
    ScratchFolder folder;
    GifFrame partial;
    partial.left = 1;
    partial.top = 1;
    partial.width = 2;
    partial.height = 1;
    partial.indexes = {2, 3};
    partial.localMap = {9, 9, 9, 255, 255, 255, 10, 20, 30, 40, 50, 60};
    GifFrame marked = fullFrame(4, 3, 2);
    marked.transparent = 2;
    marked.indexes[0] = 1;
    ASSERT_TRUE(writeGif(folder / "parts.gif", 4, 3, 1, fourColours, {partial, marked}));
    MGifDecoder decoder(gif());
    ASSERT_TRUE(decoder.open(folder / "parts.gif"));
    DecodedImage image;
    ASSERT_TRUE(decoder.read_frame(0, &image));
    // The rest of the screen is transparent: the background colour is not painted.
    EXPECT_EQ(rgba(image, 0, 0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(rgba(image, 1, 1), (std::vector<float>{10, 20, 30, 255}));
    EXPECT_EQ(rgba(image, 2, 1), (std::vector<float>{40, 50, 60, 255}));
    ASSERT_TRUE(decoder.read_frame(1, &image));
    EXPECT_EQ(rgba(image, 0, 0), (std::vector<float>{255, 0, 0, 255}));
    EXPECT_EQ(rgba(image, 1, 0)[3], 0.0f);

    std::vector<unsigned char> indexes(7 * 11);
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = static_cast<unsigned char>((i * 7 / 5) % 4);
    GifFrame straight = fullFrame(7, 11, 0);
    straight.indexes = indexes;
    GifFrame laced = straight;
    laced.interlaced = true;
    ASSERT_TRUE(writeGif(folder / "straight.gif", 7, 11, 0, fourColours, {straight}));
    ASSERT_TRUE(writeGif(folder / "laced.gif", 7, 11, 0, fourColours, {laced}));
    auto a = MImage::Create();
    auto b = MImage::Create();
    ASSERT_TRUE(a->load(folder / "straight.gif", 0));
    ASSERT_TRUE(b->load(folder / "laced.gif", 0));
    EXPECT_EQ(0, std::memcmp(a->getPixels(), b->getPixels(), 7 * 11 * 4 * sizeof(float)));
}

// Each frame shows on the background alone, whichever frames were drawn or passed over before it.
TEST(GifDecoder, FramesDrawnAfterOthersShowOnlyThemselves)
{
    ScratchFolder folder;
    GifFrame left = fullFrame(2, 3, 2);
    GifFrame right = fullFrame(2, 3, 3);
    right.left = 2;
    GifFrame middle = fullFrame(2, 1, 1);
    middle.left = 1;
    middle.top = 1;
    ASSERT_TRUE(writeGif(folder / "moves.gif", 4, 3, 0, fourColours, {left, right, middle, left}));
    // The screen outside a frame is transparent.
    const std::vector<float> background{0, 0, 0, 0};
    const std::vector<float> green{0, 255, 0, 255};
    const std::vector<float> blue{0, 0, 255, 255};
    const std::vector<float> red{255, 0, 0, 255};
    DecodedImage image;
    MGifDecoder decoder(gif());
    ASSERT_TRUE(decoder.open(folder / "moves.gif"));
    ASSERT_TRUE(decoder.read_next_frame(&image));
    EXPECT_EQ(rgba(image, 0, 0), green);
    ASSERT_TRUE(decoder.read_next_frame(&image));
    EXPECT_EQ(rgba(image, 0, 0), background);
    EXPECT_EQ(rgba(image, 3, 2), blue);
    // Frame 2 passed over, frame 3 drawn: nothing of frame 1 is left.
    ASSERT_TRUE(decoder.read_frame(3, &image));
    EXPECT_EQ(rgba(image, 1, 1), green);
    EXPECT_EQ(rgba(image, 2, 1), background);
    EXPECT_EQ(rgba(image, 3, 2), background);
    ASSERT_TRUE(decoder.read_frame(2, &image));
    EXPECT_EQ(rgba(image, 0, 1), background);
    EXPECT_EQ(rgba(image, 1, 1), red);
    EXPECT_EQ(rgba(image, 2, 1), red);
    EXPECT_EQ(rgba(image, 3, 1), background);
    EXPECT_EQ(rgba(image, 1, 0), background);
    // A frame only moved to is not drawn, and the one after it is drawn whole.
    ASSERT_TRUE(decoder.read_frame(0, nullptr));
    ASSERT_TRUE(decoder.read_next_frame(&image));
    EXPECT_EQ(rgba(image, 0, 0), background);
    EXPECT_EQ(rgba(image, 2, 0), blue);
}

// A small file may declare the largest screen and many frames on it. Its frame count and information record
// cost what its frames hold: no canvas of the screen's size is made, let alone cleared for every frame.
TEST(GifDecoder, CountingFramesCostsWhatTheFramesHold)
{
    ScratchFolder folder;
    std::vector<GifFrame> dots;
    for (int i = 0; i < 60; ++i) {
        GifFrame dot = fullFrame(1, 1, static_cast<unsigned char>(1 + i % 3));
        dot.left = i * 200;
        dot.top = i * 100;
        dots.push_back(dot);
    }
    ASSERT_TRUE(writeGif(folder / "dots.gif", 16384, 16384, 0, fourColours, dots));
    ASSERT_LT(std::filesystem::file_size(folder / "dots.gif"), 4096u);
    const PeakMemory peak;
    NCore::MessageLog log;
    auto info = MImageInfo::Create(folder / "dots.gif", &log);
    ASSERT_TRUE(info) << log.errorText();
    EXPECT_EQ(info->getFramesValue(), 60u);
    EXPECT_EQ(info->getWidthValue(), 16384u);
    MGifDecoder decoder(gif());
    ASSERT_TRUE(decoder.open(folder / "dots.gif"));
    EXPECT_EQ(decoder.frames(), 60u);
    ASSERT_TRUE(decoder.read_frame(59, nullptr));
    if (peak.available()) {
        EXPECT_LT(peak.growthMiB(), 32);
    }
}

TEST(GifDecoder, IndexesBeyondTheMapAreTransparentBlack)
{
    ScratchFolder folder;
    GifFrame frame = fullFrame(3, 1, 1);
    frame.indexes = {0, 1, 3};
    ASSERT_TRUE(writeGif(folder / "four.gif", 4, 2, 1, {255, 255, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {frame}));
    // The global map cut to two colours while the pixels keep their codes, and a background index of 250.
    std::string bytes = readBytes(folder / "four.gif");
    bytes[10] = static_cast<char>(bytes[10] & ~0x07);
    bytes[11] = static_cast<char>(250);
    bytes.erase(13 + 6, 6);
    ASSERT_TRUE(writeBytes(folder / "hostile.gif", bytes));
    auto image = MImage::Create();
    ASSERT_TRUE(image->load(folder / "hostile.gif", 0)) << image->messages().errorText();
    EXPECT_EQ(rgba(image, 1, 0), (std::vector<float>{1, 2, 3, 255}));
    EXPECT_EQ(rgba(image, 2, 0), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(rgba(image, 3, 1), (std::vector<float>{0, 0, 0, 0}));
}

TEST(GifEncoder, WritesOneFrameWithItsPalette)
{
    ScratchFolder folder;
    auto image = MImage::Create(2, 2, 1, 3);
    image->setPixel(0, 0, 255, 0, 0, 0);
    image->setPixel(1, 0, 0, 255, 0, 0);
    image->setPixel(0, 1, 0, 0, 255, 0);
    image->setPixel(1, 1, 255, 255, 255, 0);
    MGifEncoder encoder;
    ASSERT_TRUE(encoder.create(folder / "four.gif", 2, 2));
    ASSERT_TRUE(encoder.write_frame(viewOf(image), 1.0));
    EXPECT_TRUE(encoder.write_frame(PlanarView{}, 1.0));
    EXPECT_FALSE(encoder.write_frame(viewOf(MImage::Create(3, 2, 1, 3)), 1.0));
    EXPECT_EQ(encoder.frames(), 1u);
    ASSERT_TRUE(encoder.close());
    EXPECT_TRUE(encoder.close());

    int error = 0;
    GifFileType* gif = DGifOpenFileName((folder / "four.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_STREQ(EGifGetGifVersion(gif), "GIF89a");
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& frame = gif->SavedImages[0];
    EXPECT_EQ(frame.ImageDesc.Width, 2);
    ASSERT_NE(frame.ImageDesc.ColorMap, nullptr);
    EXPECT_EQ(frame.ImageDesc.ColorMap->ColorCount, 256);
    GraphicsControlBlock control;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, 100);
    EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    DGifCloseFile(gif, &error);

    // Four colours are kept as they are (PicturesOfAtMost256ColoursKeepThemExactly holds them to the level).
    auto back = MImage::Create();
    ASSERT_TRUE(back->load(folder / "four.gif", 0));
    const std::vector<float> expected[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        const auto got = rgba(back, i % 2, i / 2);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], expected[i][c], 8.0f) << i;
        EXPECT_EQ(got[3], 255.0f);
    }
}

TEST(GifEncoder, AnEncoderThatCouldNotStartReplacesNothing)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeBytes(folder / "old.gif", "old"));
    {
        MGifEncoder encoder;
        EXPECT_FALSE(encoder.create(folder / "old.gif", 0, 2));
        EXPECT_FALSE(encoder.create("", 2, 2));
        EXPECT_FALSE(encoder.create(folder / "missing/x.gif", 2, 2));
    }
    EXPECT_EQ(readBytes(folder / "old.gif"), "old");
    {
        MGifEncoder encoder;
        ASSERT_TRUE(encoder.create(folder / "old.gif", 2, 2));
        encoder.discard();
    }
    EXPECT_EQ(readBytes(folder / "old.gif"), "old");
}

TEST(GifEncoder, AFrameThatFailsPartwayLeavesNothingOfItInTheFile)
{
    ScratchFolder folder;
    const auto frame = [](float red) {
        auto image = MImage::Create(8, 6, 1, 3);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                image->setPixel(x, y, red, static_cast<float>(x * 30), static_cast<float>(y * 40), 0);
        return image;
    };
    // giflib writes a frame's control extension, then copies the palette for its descriptor: the copy fails.
    const auto write = [&](const std::string& path, bool failSecond, bool third) {
        MGifEncoder encoder;
        ASSERT_TRUE(encoder.create(path, 8, 6));
        ASSERT_TRUE(encoder.write_frame(viewOf(frame(10)), 0.5));
        if (failSecond) {
            colourMapsMade = 0;
            colourMapsBeforeFailure = 0;
            EXPECT_FALSE(encoder.write_frame(viewOf(frame(120)), 0.5));
            colourMapsBeforeFailure = -1;
            ASSERT_GT(colourMapsMade.load(), 0) << "giflib's allocation was not reached";
            EXPECT_FALSE(encoder.messages().errorText().empty());
            EXPECT_EQ(encoder.frames(), 1u);
        }
        // Without a third frame the destructor finishes the file.
        if (third) {
            ASSERT_TRUE(encoder.write_frame(viewOf(frame(250)), 0.5));
            EXPECT_TRUE(encoder.close());
        }
    };
    for (const bool third : {true, false}) {
        SCOPED_TRACE(third);
        write(folder / "failed.gif", true, third);
        write(folder / "whole.gif", false, third);
        EXPECT_TRUE(readBytes(folder / "failed.gif") == readBytes(folder / "whole.gif"))
            << "the failed frame left bytes in the file";
        MGifDecoder decoder(gif());
        ASSERT_TRUE(decoder.open(folder / "failed.gif"));
        EXPECT_EQ(decoder.frames(), third ? 2u : 1u);
    }
}

// A picture of at most 256 colours comes back with exactly those colours, wherever they lie in it; only one
// of more goes through the median cut, which keeps them close.
TEST(GifEncoder, PicturesOfAtMost256ColoursKeepThemExactly)
{
    ScratchFolder folder;
    const auto three = [](unsigned x, unsigned y) -> std::vector<float> {
        static const std::vector<float> colours[3] = {{10, 20, 30}, {200, 100, 50}, {1, 2, 3}};
        return colours[(x / 5 + y * 3) % 3];
    };
    const auto all256 = [](unsigned x, unsigned y) -> std::vector<float> {
        const unsigned k = (y * 16 + x) % 256;
        return {float(k), float(255 - k), float((k * 7) % 256)};
    };
    const auto many = [](unsigned x, unsigned y) -> std::vector<float> {
        return {float(x * 4 % 256), float(y * 9 % 256), float((x * y) % 256)};
    };
    const struct
    {
        const char* name;
        unsigned width, height;
        std::function<std::vector<float>(unsigned, unsigned)> colour;
        // The fraction the writer rounds away, as a file of bytes holds them.
        float fraction;
        bool exact;
    } cases[] = {{"three", 40, 30, three, 0.0f, true},
                 {"three-fractions", 40, 30, three, 0.3f, true},
                 {"thin", 1, 45, three, 0.0f, true},
                 {"all256", 16, 16, all256, 0.0f, true},
                 {"many", 64, 64, many, 0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = MImage::Create(int(c.width), int(c.height), 1, 3);
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x) {
                const auto v = c.colour(x, y);
                image->setPixel(int(x), int(y), v[0] + c.fraction, v[1] + c.fraction, v[2] + c.fraction, 0);
            }
        const std::string path = folder / (std::string(c.name) + ".gif");
        ASSERT_TRUE(image->save(path, Bits8)) << image->messages().errorText();
        auto back = MImage::Create();
        ASSERT_TRUE(back->load(path, 0)) << back->messages().errorText();
        ASSERT_EQ(back->getWidth(), c.width);
        float worst = 0;
        double sum = 0;
        for (unsigned y = 0; y < c.height; ++y)
            for (unsigned x = 0; x < c.width; ++x) {
                const auto want = c.colour(x, y);
                const auto got = rgba(back, int(x), int(y));
                for (int k = 0; k < 3; ++k) {
                    worst = std::max(worst, std::fabs(got[k] - want[k]));
                    sum += std::fabs(got[k] - want[k]);
                }
                EXPECT_EQ(got[3], 255.0f);
            }
        if (c.exact)
            EXPECT_EQ(worst, 0.0f);
        else
            // Dithered onto a palette of its own: close on the whole, not pixel by pixel.
            EXPECT_LE(sum / (3.0 * c.width * c.height), 24.0);
    }
}

namespace {

// The file with its logical screen declared at another size: frames written for the larger screen reach
// past the smaller one.
std::string withScreen(std::string bytes, int width, int height)
{
    bytes[6] = static_cast<char>(width & 0xFF);
    bytes[7] = static_cast<char>(width >> 8);
    bytes[8] = static_cast<char>(height & 0xFF);
    bytes[9] = static_cast<char>(height >> 8);
    return bytes;
}

// The image descriptor of a frame at (0, 0) of the size, searched from the position on.
std::size_t descriptorAt(const std::string& bytes, int width, int height, std::size_t from)
{
    const std::string descriptor{'\x2C', 0, 0, 0, 0, char(width), 0, char(height), 0};
    return bytes.find(descriptor, from);
}

} // namespace

// A frame that reaches past the screen is cut at its edges; what lies outside every frame is transparent.
TEST(GifDecoder, FramesPastTheScreenAreCutAtItsEdges)
{
    ScratchFolder folder;
    const auto indexAt = [](int x, int y) { return static_cast<unsigned char>(1 + (x + 2 * y) % 3); };
    GifFrame corner;
    corner.left = 3;
    corner.top = 2;
    corner.width = 5;
    corner.height = 3;
    for (int y = 0; y < corner.height; ++y)
        for (int x = 0; x < corner.width; ++x)
            corner.indexes.push_back(indexAt(x, y));
    GifFrame laced = corner;
    laced.interlaced = true;
    GifFrame beyond = fullFrame(2, 2, 1);
    beyond.left = 7;
    // Written on a screen that holds them, then declared on a screen of 6 x 4.
    ASSERT_TRUE(writeGif(folder / "large.gif", 9, 5, 0, fourColours, {corner, laced, beyond}));
    ASSERT_TRUE(writeBytes(folder / "past.gif", withScreen(readBytes(folder / "large.gif"), 6, 4)));
    const std::vector<float> colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    MGifDecoder decoder(gif());
    ASSERT_TRUE(decoder.open(folder / "past.gif"));
    EXPECT_EQ(decoder.frames(), 3u);
    DecodedImage image;
    for (uint64_t frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(decoder.read_frame(frame, &image)) << decoder.messages().errorText();
        ASSERT_EQ(image.width(), 6u);
        ASSERT_EQ(image.height(), 4u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                std::vector<float> want{0, 0, 0, 0};
                if (x >= 3 && y >= 2) {
                    want = colours[indexAt(x - 3, y - 2)];
                    want.push_back(255);
                }
                EXPECT_EQ(rgba(image, x, y), want) << x << "," << y;
            }
    }
    // A frame wholly beyond the screen shows nothing.
    ASSERT_TRUE(decoder.read_frame(2, &image));
    EXPECT_EQ(rgba(image, 5, 1), (std::vector<float>{0, 0, 0, 0}));
    NCore::MessageLog log;
    auto info = MImageInfo::Create(folder / "past.gif", &log);
    ASSERT_TRUE(info) << log.errorText();
    EXPECT_EQ(info->getFramesValue(), 3u);
    EXPECT_EQ(info->getWidthValue(), 6u);
}

// GIF leaves the colours of a file without any colour map to the reader: greys, index i as grey i.
TEST(GifDecoder, AFileWithoutAnyColourMapIsReadAsGreys)
{
    ScratchFolder folder;
    GifFrame frame = fullFrame(4, 1, 0);
    frame.indexes = {0, 1, 2, 3};
    frame.transparent = 2;
    ASSERT_TRUE(writeGif(folder / "mapped.gif", 4, 1, 0, fourColours, {frame}));
    std::string bytes = readBytes(folder / "mapped.gif");
    // No global map (its flag cleared and its four colours taken out), and the frame has none of its own.
    ASSERT_NE(bytes[10] & 0x80, 0);
    bytes[10] = static_cast<char>(bytes[10] & 0x7F);
    bytes.erase(13, 12);
    ASSERT_TRUE(writeBytes(folder / "greys.gif", bytes));
    auto image = MImage::Create();
    ASSERT_TRUE(image->load(folder / "greys.gif", 0)) << image->messages().errorText();
    EXPECT_EQ(rgba(image, 0, 0), (std::vector<float>{0, 0, 0, 255}));
    EXPECT_EQ(rgba(image, 1, 0), (std::vector<float>{1, 1, 1, 255}));
    EXPECT_EQ(rgba(image, 2, 0), (std::vector<float>{2, 2, 2, 0}));
    EXPECT_EQ(rgba(image, 3, 0), (std::vector<float>{3, 3, 3, 255}));
    NCore::MessageLog log;
    auto info = MImageInfo::Create(folder / "greys.gif", &log);
    ASSERT_TRUE(info) << log.errorText();
    EXPECT_EQ(info->getFramesValue(), 1u);
}

// The frame count is the count of frames that can be shown: bytes that start no record and records of
// unknown kinds between the frames end no count, while a frame whose data is broken off is none.
TEST(GifDecoder, TheFrameCountIsTheFramesThatCanBeShown)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeGif(folder / "three.gif", 4, 3, 0, fourColours,
                         {fullFrame(4, 3, 1), fullFrame(4, 3, 2), fullFrame(4, 3, 3)}));
    const std::string whole = readBytes(folder / "three.gif");
    const std::size_t first = descriptorAt(whole, 4, 3, 0);
    const std::size_t second = descriptorAt(whole, 4, 3, first + 1);
    const std::size_t third = descriptorAt(whole, 4, 3, second + 1);
    ASSERT_NE(third, std::string::npos);
    // Stray bytes before the second frame, an extension of a code no one defines before the third.
    std::string padded = whole;
    padded.insert(third, std::string{'\x21', '\x7A', '\x03', 'a', 'b', 'c', '\x00'});
    padded.insert(second, std::string{'\x00', '\x00', '\x42'});
    ASSERT_TRUE(writeBytes(folder / "padded.gif", padded));
    // The third frame's data broken off after its first block.
    ASSERT_TRUE(writeBytes(folder / "broken.gif", whole.substr(0, third + 13)));
    const struct
    {
        const char* name;
        uint64_t frames;
    } cases[] = {{"three.gif", 3}, {"padded.gif", 3}, {"broken.gif", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NCore::MessageLog log;
        auto info = MImageInfo::Create(folder / c.name, &log);
        ASSERT_TRUE(info) << log.errorText();
        EXPECT_EQ(info->getFramesValue(), c.frames);
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(folder / c.name, c.frames - 1)) << image->messages().errorText();
        // Frame k is of colour k + 1.
        const auto* colour = &fourColours[3 * c.frames];
        EXPECT_EQ(rgba(image, 1, 1),
                  (std::vector<float>{float(colour[0]), float(colour[1]), float(colour[2]), 255}));
        EXPECT_FALSE(image->load(folder / c.name, c.frames));
    }
}

namespace {

// Palette indexes coded as a GIF's LZW data of the given minimum code size, in sub-blocks with their end. A
// clear code starts the data; once the code table holds its 4096 entries it is used as it stands, with
// 12-bit codes, unless clearWhenFull has a clear code follow at once.
std::string lzwBlocks(const std::vector<unsigned char>& indexes, int minimumCodeSize, bool clearWhenFull)
{
    const unsigned clear = 1u << minimumCodeSize;
    std::map<std::pair<unsigned, unsigned char>, unsigned> table;
    unsigned next = clear + 2;
    int width = minimumCodeSize + 1;
    std::string data;
    uint32_t bits = 0;
    int held = 0;
    const auto put = [&](unsigned code) {
        bits |= uint32_t(code) << held;
        for (held += width; held >= 8; held -= 8, bits >>= 8)
            data += char(bits & 0xFF);
    };
    put(clear);
    unsigned prefix = indexes.front();
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        const auto found = table.find({prefix, indexes[i]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        put(prefix);
        if (next < 4096) {
            table[{prefix, indexes[i]}] = next++;
            if (next - 1 == (1u << width) && width < 12)
                ++width;
        } else if (clearWhenFull) {
            put(clear);
            table.clear();
            next = clear + 2;
            width = minimumCodeSize + 1;
        }
        prefix = indexes[i];
    }
    put(prefix);
    put(clear + 1);
    if (held > 0)
        data += char(bits & 0xFF);
    std::string blocks;
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        blocks += char(block.size()) + block;
    }
    return blocks + '\0';
}

// A GIF of one frame at (0, 0) on a screen of its size unless given, with a global map of 256 colours, the
// frame's pixel data (its code size and blocks) as given.
std::string gifWith(int width, int height, unsigned char codeSize, const std::string& blocks,
                    int screenWidth = 0, int screenHeight = 0)
{
    const auto word = [](int value) { return std::string{char(value & 0xFF), char(value >> 8)}; };
    std::string bytes = "GIF89a" + word(screenWidth ? screenWidth : width) +
                        word(screenHeight ? screenHeight : height) + std::string{'\xF7', 0, 0};
    for (int i = 0; i < 256; ++i)
        bytes += std::string{char(i), char(255 - i), char(i * 7)};
    return bytes + '\x2C' + word(0) + word(0) + word(width) + word(height) + '\0' + char(codeSize) + blocks +
           ';';
}

} // namespace

// LZW data at the ends of what GIF allows: a code table filled to its 4096 entries and used on without a
// clear code (or cleared only then) is read as coded, whatever the code size; pixel data that starts with a
// code size above the 8 bits of 256 colours, which giflib does not decode, is refused with what it holds.
TEST(GifDecoder, LzwDataAtItsLimits)
{
    ScratchFolder folder;
    const struct
    {
        const char* name;
        int width, height, codeSize, colours;
        bool clearWhenFull;
    } readCases[] = {{"full-table-4-colours", 256, 128, 2, 4, false},
                     {"full-table-256-colours", 64, 64, 8, 256, false},
                     {"cleared-when-full", 256, 128, 2, 4, true}};
    for (const auto& c : readCases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> indexes(std::size_t(c.width) * c.height);
        for (std::size_t i = 0; i < indexes.size(); ++i)
            indexes[i] = static_cast<unsigned char>(incompressible(unsigned(i), 3, 0) % c.colours);
        const std::string path = folder / (std::string(c.name) + ".gif");
        ASSERT_TRUE(writeBytes(path, gifWith(c.width, c.height, static_cast<unsigned char>(c.codeSize),
                                             lzwBlocks(indexes, c.codeSize, c.clearWhenFull))));
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(path, 0)) << image->messages().errorText();
        std::size_t wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int index = indexes[std::size_t(y) * c.width + x];
                wrong += rgba(image, x, y) !=
                         std::vector<float>{float(index), float(255 - index), float((index * 7) & 0xFF), 255};
            }
        EXPECT_EQ(wrong, 0u);
    }

    const std::vector<unsigned char> few{1, 2, 3, 4, 1, 2, 3, 4};
    for (const int codeSize : {9, 11}) {
        SCOPED_TRACE(codeSize);
        const std::string path = folder / ("code-size-" + std::to_string(codeSize) + ".gif");
        ASSERT_TRUE(writeBytes(
            path, gifWith(4, 2, static_cast<unsigned char>(codeSize), lzwBlocks(few, codeSize, false))));
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        EXPECT_EQ(image->messages().errorText(),
                  "\"" + path +
                      "\" cannot be read: the pixel data of a frame starts with an LZW code size of " +
                      std::to_string(codeSize) +
                      " bits, above the 8 bits of GIF's 256 colours, which the GIF decoder does not read");
    }
}

// A file that declares a screen or a frame larger than any picture is refused for its size before anything
// of it is decoded, and says so.
TEST(GifDecoder, ScreensAndFramesAboveThePixelLimitAreRefused)
{
    ScratchFolder folder;
    const std::vector<unsigned char> indexes(64, 1);
    const std::string blocks = lzwBlocks(indexes, 8, false);
    const struct
    {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {{"screen.gif", gifWith(8, 8, 8, blocks, 65535, 65535), "its picture of 65535 x 65535"},
                 {"frame.gif", gifWith(65535, 65535, 8, blocks, 8, 8), "its frame of 65535 x 65535"},
                 {"wide-frame.gif", gifWith(65535, 4097, 8, blocks, 8, 8), "its frame of 65535 x 4097"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        EXPECT_EQ(image->messages().errorText(),
                  "\"" + path + "\" cannot be read: " + c.said +
                      " pixels is larger than the 268435456 pixels an image may hold");
    }
}

// A frame that declares 16000 x 16000 pixels, within the pixel limit, on a screen of its size, and whose data
// breaks off after its first pixels (the file ends inside its first block, or its end code comes early) is
// refused, and costs no memory for the picture it never held: neither its palette indexes nor its colours
// become resident before the refusal, nor does counting its frames. Measured in a process of its own.
TEST(GifDecoder, AFrameWhoseDataBreaksOffCostsNoMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const int side = 16000;
    const std::string blocks = lzwBlocks(std::vector<unsigned char>(600, 7), 8, false);
    const std::string file = gifWith(side, side, 8, blocks);
    // The first block's bytes, its length before them.
    const std::size_t data = file.size() - 1 - blocks.size();
    const struct
    {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {{"cut.gif", file.substr(0, data + 1 + 20), "is cut short: it ends inside frame 0"},
                 {"ended.gif", file, "is a damaged GIF file: "}};
    for (const auto& [name, bytes, reason] : cases) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        ASSERT_TRUE(writeBytes(path, bytes));
        ASSERT_LT(bytes.size(), 4096u);
        const std::string refusal = "\"" + path + "\" " + reason;
        const auto refused = [path, refusal]() -> std::string {
            auto image = MImage::Create();
            if (image->load(path, 0))
                return "read";
            if (image->messages().firstError().rfind(refusal, 0) != 0)
                return "refused with: " + image->messages().firstError();
            NCore::MessageLog log;
            const auto info = MImageInfo::Create(path, &log);
            if (!info || info->getFramesValue() != 0 || info->getWidthValue() != uint64_t(side))
                return "not described as a screen without frames: " + log.errorText();
            return {};
        };
        EXPECT_EXIT(exitWithPeakGrowth(refused, peakAllowanceMiB(uint64_t(side) * side * 4), folder.path()),
                    testing::ExitedWithCode(0), "");
    }
}

// A frame of one pixel on a screen of 8000 x 8000 costs memory where it draws, not for the screen's four
// planes, whose fresh pages are the system's zeros: the rest of the screen is transparent black all the same,
// also where the buffer is one a picture of the same size let go of just before. Measured in a process of
// its own.
TEST(GifDecoder, AFrameOnALargeScreenCostsWhatItDraws)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    constexpr int side = 8000;
    GifFrame dot = fullFrame(1, 1, 3);
    dot.left = side / 2;
    dot.top = side / 3;
    const std::string path = folder / "dot.gif";
    ASSERT_TRUE(writeGif(path, side, side, 0, fourColours, {dot}));
    ASSERT_LT(readBytes(path).size(), 64u);
    const auto drawn = [path]() -> std::string {
        auto image = MImage::Create();
        if (!image->load(path, 0))
            return "not read: " + image->messages().errorText();
        if (image->getWidth() != unsigned(side) || image->getHeight() != unsigned(side))
            return "not read at the screen's size";
        if (rgba(image, side / 2, side / 3) != std::vector<float>{0, 0, 255, 255})
            return "the frame is not drawn";
        for (const auto& [x, y] : {std::pair<int, int>{0, 0}, {side / 2 + 1, side / 3}, {side - 1, side - 1}})
            if (rgba(image, x, y) != std::vector<float>{0, 0, 0, 0})
                return "the screen is not transparent black at " + std::to_string(x) + "," +
                       std::to_string(y);
        return {};
    };
    EXPECT_EXIT(exitWithPeakGrowth(drawn, peakAllowanceMiB(uint64_t(side) * side * 4), folder.path()),
                testing::ExitedWithCode(0), "");

    // A small screen, whose buffer the allocator hands out again from what it was given back.
    const std::string small = folder / "small.gif";
    ASSERT_TRUE(writeGif(small, 64, 48, 0, fourColours, {fullFrame(1, 1, 1)}));
    for (int round = 0; round < 3; ++round) {
        {
            auto spoilt = MImage::Create(64, 48, 1, 4);
            std::fill(spoilt->getPixels(), spoilt->getPixels() + 64 * 48 * 4, 77.0f);
        }
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(small, 0)) << image->messages().errorText();
        std::size_t lit = 0;
        for (std::size_t i = 0; i < std::size_t(64) * 48 * 4; ++i)
            lit += image->getPixels()[i] != 0.0f;
        EXPECT_EQ(lit, 2u) << "the red and alpha values of the frame's pixel alone";
    }
}
