#include "Core/BandSchedule.h"
#include "Core/ThreadPool.h"
#include "Media/MImage.h"
#include "MediaUi/QImageConversion.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using NMedia::MImage;

// A planar image of the sizes whose pixel (x, y) holds the given values, one per channel.
MImage::Shared filled(int width, int height, unsigned channels, const std::vector<float>& values,
                      unsigned depth = 1)
{
    auto image = MImage::Create(width, height, depth, channels);
    float* pixels = image->getPixels();
    const size_t plane = size_t(width) * size_t(height) * depth;
    for (unsigned c = 0; c < channels; ++c)
        for (size_t i = 0; i < plane; ++i)
            pixels[c * plane + i] = values[c];
    return image;
}

uint32_t firstWord(const MImage::Shared& image)
{
    QImage target(int(image->getWidth()), int(image->getHeight()), QImage::Format_ARGB32);
    target.fill(0x12345678u);
    EXPECT_TRUE(NImage::imageToArgb32(image, target));
    return reinterpret_cast<const uint32_t*>(target.constScanLine(0))[0];
}

// Values are clamped to the 8-bit range and truncated; what is no number is 0. Alpha is copied as it is,
// not multiplied into the colour.
TEST(PlanarToQImage, ConvertsEachValueToItsClampedTruncatedByte)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* name;
        unsigned channels;
        std::vector<float> values;
        uint32_t word;
    } cases[] = {
        {"opaque colour", 3, {200, 100, 50}, 0xFFC86432u},
        {"straight alpha", 4, {200, 100, 50, 128}, 0x80C86432u},
        {"truncation", 3, {254.999f, 0.9f, 255.0f}, 0xFFFE00FFu},
        {"above the range", 3, {256, 1000, 255.5f}, 0xFFFFFFFFu},
        {"below the range", 4, {-1, -0.5f, -1000, -3}, 0x00000000u},
        {"no numbers", 4, {nan, inf, -inf, nan}, 0x0000FF00u},
        {"five channels are colour", 5, {1, 2, 3, 4, 5}, 0xFF010203u},
        {"grey", 1, {77}, 0xFF4D4D4Du},
        {"grey and alpha", 2, {77, 16}, 0x104D4D4Du},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstWord(filled(1, 1, c.channels, c.values)), c.word) << c.name;
}

// Rows are written through their own scan lines: a stride wider than the row keeps its padding, and a
// width that is no multiple of four converts every column.
TEST(PlanarToQImage, WritesEveryColumnOfEveryRowAndNothingBeyond)
{
    const int width = 7;
    const int height = 3;
    auto image = MImage::Create(width, height, 1, 3);
    float* pixels = image->getPixels();
    const int plane = width * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixels[y * width + x] = float(x);
            pixels[plane + y * width + x] = float(y);
            pixels[2 * plane + y * width + x] = 9;
        }
    // A row of 12 words for a picture 7 wide.
    std::vector<uchar> memory(size_t(height) * 48, 0xAB);
    QImage target(memory.data(), width, height, 48, QImage::Format_ARGB32);
    ASSERT_TRUE(NImage::imageToArgb32(image, target));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(memory.data() + size_t(y) * 48);
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(row[x], 0xFF000009u | (uint32_t(x) << 16) | (uint32_t(y) << 8)) << x << "," << y;
        for (int x = width; x < 12; ++x)
            EXPECT_EQ(row[x], 0xABABABABu) << "padding at " << x;
    }
}

// A picture of a canvas's height is converted in row bands on several threads: every row is written
// once and the same, whatever the pool and the bands, into a target whose rows are wider than the picture.
TEST(PlanarToQImage, TallPicturesConvertTheSameInAnyBands)
{
    const int width = 5;
    const int height = 301;
    const int stride = 32;
    auto image = MImage::Create(width, height, 1, 4);
    float* pixels = image->getPixels();
    const int plane = width * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixels[y * width + x] = float(y % 256);
            pixels[plane + y * width + x] = float(x) * 40.0f - 20.0f;
            pixels[2 * plane + y * width + x] = float(y / 2);
            pixels[3 * plane + y * width + x] = y == 7 ? std::numeric_limits<float>::quiet_NaN() : 300.0f;
        }
    const auto expected = [&](int x, int y) {
        const uint32_t green = x == 0 ? 0u : uint32_t(x * 40 - 20);
        const uint32_t alpha = y == 7 ? 0u : 255u;
        return (alpha << 24) | (uint32_t(y % 256) << 16) | (green << 8) | uint32_t(std::min(y / 2, 255));
    };
    NCore::ThreadPool pool(4);
    for (const NCore::BandSchedule::Settings settings :
         {NCore::BandSchedule::Settings{&pool, 1, 0}, NCore::BandSchedule::Settings{&pool, 4, 1},
          NCore::BandSchedule::Settings{&pool, 3, 7}, NCore::BandSchedule::Settings{}}) {
        const NCore::BandSchedule::Override schedule(settings);
        std::vector<uchar> memory(size_t(height) * stride, 0xAB);
        QImage target(memory.data(), width, height, stride, QImage::Format_ARGB32);
        ASSERT_TRUE(NImage::imageToArgb32(image, target));
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(memory.data() + size_t(y) * stride);
            for (int x = 0; x < width; ++x)
                wrong += row[x] != expected(x, y);
            for (int x = width; x < stride / 4; ++x)
                wrong += row[x] != 0xABABABABu;
        }
        EXPECT_EQ(wrong, 0) << settings.threads << " threads, bands of " << settings.bandRows;
    }
}

// What the helper cannot read in full is refused before anything is written.
TEST(PlanarToQImage, RefusesBuffersItCannotReadWhole)
{
    QImage target(2, 2, QImage::Format_ARGB32);
    target.fill(0x11223344u);
    EXPECT_FALSE(NImage::imageToArgb32(nullptr, target));
    EXPECT_FALSE(NImage::imageToArgb32(filled(2, 2, 3, {1, 2, 3}, 2), target)) << "depth above 1";
    EXPECT_FALSE(NImage::imageToArgb32(MImage::CreateEmpty(2, 2, 1, 3), target)) << "no buffer";
    EXPECT_FALSE(NImage::imageToArgb32(filled(3, 2, 3, {1, 2, 3}), target)) << "other sizes";
    QImage small(1, 1, QImage::Format_RGB16);
    EXPECT_FALSE(NImage::imageToArgb32(filled(1, 1, 3, {1, 2, 3}), small)) << "not 32-bit";
    EXPECT_EQ(target.pixel(0, 0), 0x11223344u);
    EXPECT_FALSE(NImage::planarToQImage(nullptr, target, false));
}

} // namespace

// A picture for the display gets the opaque format exactly when every pixel came out opaque, whatever
// format the target had, with the words the plain conversion writes; the alpha is looked at in every band.
TEST(PlanarToQImage, ADisplayPictureIsInTheOpaqueFormatExactlyWhenEveryPixelIsOpaque)
{
    const int width = 6;
    const int height = 301;
    const struct
    {
        const char* name;
        unsigned channels;
        float alpha;
        int translucentRow;
        QImage::Format format;
    } cases[] = {
        {"colour", 3, 0, -1, QImage::Format_RGB32},
        {"opaque alpha", 4, 255, -1, QImage::Format_RGB32},
        {"alpha above the range", 4, 400, -1, QImage::Format_RGB32},
        {"one translucent pixel in the last row", 4, 255, height - 1, QImage::Format_ARGB32},
        {"one translucent pixel in the first row", 4, 255, 0, QImage::Format_ARGB32},
        {"grey and alpha", 2, 254.9f, -1, QImage::Format_ARGB32},
    };
    NCore::ThreadPool pool(4);
    const NCore::BandSchedule::Override schedule(NCore::BandSchedule::Settings{&pool, 4, 5});
    for (const auto& c : cases)
        for (const QImage::Format start : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
            SCOPED_TRACE(c.name);
            auto image = MImage::Create(width, height, 1, c.channels);
            float* pixels = image->getPixels();
            const size_t plane = size_t(width) * height;
            for (unsigned channel = 0; channel < c.channels; ++channel)
                for (size_t i = 0; i < plane; ++i)
                    pixels[channel * plane + i] = float((i * 7 + channel * 31) % 256);
            if (c.channels == 4 || c.channels == 2)
                for (size_t i = 0; i < plane; ++i)
                    pixels[(c.channels - 1) * plane + i] = c.alpha;
            if (c.translucentRow >= 0)
                pixels[(c.channels - 1) * plane + size_t(c.translucentRow) * width + 3] = 17;
            QImage plain(width, height, QImage::Format_ARGB32);
            ASSERT_TRUE(NImage::imageToArgb32(image, plain));
            QImage shown(width, height, start);
            const uchar* bits = shown.constBits();
            ASSERT_TRUE(NImage::imageToDisplayImage(image, shown));
            EXPECT_EQ(shown.format(), c.format);
            EXPECT_EQ(shown.constBits(), bits) << "written in place";
            for (int y = 0; y < height; ++y)
                ASSERT_EQ(std::memcmp(shown.constScanLine(y), plain.constScanLine(y), size_t(width) * 4), 0)
                    << y;
        }
}
