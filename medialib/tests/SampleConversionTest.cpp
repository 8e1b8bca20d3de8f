/*
 * Checks the conversion between planar float pictures and interleaved samples, and the strip
 * classes that do it in bulk, with a helper thread for large pictures. SampleLayout::pack and
 * spreadSamples are compared with expected values at several widths and channel counts. RowStrips
 * must then give the same bytes as pack called row by row, and DecodedStrips must hand the rows a
 * reader fills to a store callback, once each. Both are driven by calling next() until it returns
 * null, and both are also destroyed partway, to show that the helper ends with them.
 */
#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/RowStrips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace NMedia;

namespace {

// A buffer value and the 8- and 16-bit samples it is written as.
struct Rounding
{
    float value;
    uint8_t narrow;
    // The 0 to 255 range is stretched to 0 to 65535, a factor of 257, before rounding: 0.49 gives
    // 125.93 and so 126, although its 8-bit sample is 0.
    uint16_t wide;
};

// Halves round up rather than to even: 0.5 becomes 1, and 254.5 becomes 255. NaN must come out as
// 0, and values beyond the range, infinities included, as the nearest end.
const Rounding roundings[] = {
    {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    {-std::numeric_limits<float>::infinity(), 0, 0},
    {-1.0f, 0, 0},
    {-0.0f, 0, 0},
    {0.49f, 0, 126},
    {0.5f, 1, 129},
    {1.0f, 1, 257},
    {1.5f, 2, 386},
    {127.5f, 128, 32768},
    {128.0f, 128, 32896},
    {254.5f, 255, 65407},
    {255.0f, 255, 65535},
    {255.1f, 255, 65535},
    {1e30f, 255, 65535},
    {std::numeric_limits<float>::infinity(), 255, 65535},
};
constexpr std::size_t roundingCount = sizeof roundings / sizeof roundings[0];

// Rows shorter and longer than the blocks and vectors the conversion works in, so that every value lands in
// the bodies and the tails of its loops.
const uint32_t widths[] = {1, 7, 31, 255, 256, 257, 600};

// Channel c of pixel x holds the rounding case (x + 3c) mod the count.
std::vector<float> planesOfCases(uint32_t width, unsigned channels)
{
    // One plane follows another with no gap. The shift of 3 per channel gives the channels
    // different cases at the same pixel, so a mixed-up channel shows.
    std::vector<float> values(static_cast<std::size_t>(width) * channels);
    for (unsigned c = 0; c < channels; ++c)
        for (uint32_t x = 0; x < width; ++x)
            values[c * width + x] = roundings[(x + 3 * c) % roundingCount].value;
    return values;
}

} // namespace

TEST(SampleConversionTest, RowsAreClampedRoundedAndInterleavedAtEveryWidthAndChannelCount)
{
    for (const uint32_t width : widths)
        for (unsigned channels = 1; channels <= 4; ++channels)
            for (const unsigned bits : {8u, 16u}) {
                SCOPED_TRACE(testing::Message()
                             << width << " pixels, " << channels << " channels, " << bits << " bits");
                const std::vector<float> values = planesOfCases(width, channels);
                const PlanarView view{values.data(), width, 1, 1, channels};
                SampleLayout layout;
                layout.channels = channels;
                layout.bits = bits;
                // Written in reverse channel order, so that the mapping is exercised too.
                for (unsigned k = 0; k < channels; ++k)
                    layout.source[k] = static_cast<int>(channels - 1 - k);
                // The spare bytes at the end hold a known value, so that a vector store running
                // over the end of the row can be seen.
                std::vector<unsigned char> row(layout.rowBytes(width) + 8, 0xee);
                layout.pack(view, 0, 0, row.data());
                for (uint32_t x = 0; x < width; ++x)
                    for (unsigned k = 0; k < channels; ++k) {
                        // Written channel k comes from plane channels - 1 - k. With 4 channels,
                        // pixel 0 and k = 0 read plane 3, hence case 9: 128.0, written as 128 or
                        // 32896.
                        const Rounding& expected = roundings[(x + 3 * (channels - 1 - k)) % roundingCount];
                        const std::size_t at = static_cast<std::size_t>(x) * channels + k;
                        if (bits == 8) {
                            ASSERT_EQ(row[at], expected.narrow) << "pixel " << x << " channel " << k;
                        } else {
                            uint16_t sample = 0;
                            // The two bytes are copied out in the machine's own byte order, which
                            // is the order pack is expected to write here.
                            std::memcpy(&sample, row.data() + 2 * at, 2);
                            ASSERT_EQ(sample, expected.wide) << "pixel " << x << " channel " << k;
                        }
                    }
                // Nothing past the row is touched.
                EXPECT_EQ(row[layout.rowBytes(width)], 0xee);
            }
}

TEST(SampleConversionTest, CompositingOnBlackLeavesTheAlphaChannelAlone)
{
    for (const uint32_t width : widths) {
        SCOPED_TRACE(width);
        // Colour 200, 100, 255 at alpha 127.5 (half), 0 and 255.
        std::vector<float> values(static_cast<std::size_t>(width) * 4);
        const float alphas[3] = {127.5f, 0.0f, 255.0f};
        for (uint32_t x = 0; x < width; ++x) {
            values[x] = 200.0f;
            values[width + x] = 100.0f;
            values[2 * width + x] = 255.0f;
            // The three alphas alternate from pixel to pixel, so neighbours in one vector need
            // different factors.
            values[3 * width + x] = alphas[x % 3];
        }
        const PlanarView view{values.data(), width, 1, 1, 4};
        SampleLayout layout;
        layout.channels = 4;
        layout.compositeAlpha = 3;
        layout.fileAlpha = 3;
        std::vector<unsigned char> row(layout.rowBytes(width));
        layout.pack(view, 0, 0, row.data());
        // Half alpha turns 200, 100, 255 into 100, 50 and 127.5, which rounds to 128. Alpha itself
        // is only rounded, from 127.5 to 128; multiplied by itself it would have come out as 64.
        const unsigned char expected[3][4] = {{100, 50, 128, 128}, {0, 0, 0, 0}, {200, 100, 255, 255}};
        for (uint32_t x = 0; x < width; ++x)
            for (unsigned k = 0; k < 4; ++k)
                ASSERT_EQ(row[4 * x + k], expected[x % 3][k]) << "pixel " << x << " channel " << k;
    }
}

TEST(SampleConversionTest, InterleavedSamplesSpreadIntoPlanesWithTheirFactor)
{
    for (const uint32_t width : widths)
        for (unsigned stride = 1; stride <= 4; ++stride)
            for (unsigned channels = 1; channels <= stride; ++channels) {
                SCOPED_TRACE(testing::Message() << width << " pixels, stride " << stride << ", " << channels);
                std::vector<uint16_t> samples(static_cast<std::size_t>(width) * stride);
                // The multiplier is odd, so no two of the at most 2400 samples are equal, and a
                // value taken from the wrong place cannot match by chance.
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<uint16_t>(i * 7919 % 65536);
                // Planes two rows apart, to show that the step is honoured and the gaps untouched.
                std::vector<float> planes(static_cast<std::size_t>(width) * 2 * stride, -1.0f);
                // Only the first channels of the stride samples in a pixel are spread. The planes
                // of the remaining ones must keep their -1, a value no unsigned sample can
                // produce.
                spreadSamples(samples.data(), stride, channels, width, 255.0f / 65535.0f, planes.data(),
                              2 * static_cast<std::size_t>(width));
                for (unsigned c = 0; c < stride; ++c)
                    for (uint32_t x = 0; x < width; ++x) {
                        const float expected =
                            c < channels ? static_cast<float>(samples[x * stride + c]) * (255.0f / 65535.0f)
                                         : -1.0f;
                        ASSERT_EQ(planes[2 * c * width + x], expected) << "pixel " << x << " channel " << c;
                        ASSERT_EQ(planes[(2 * c + 1) * width + x], -1.0f);
                    }
            }
}

TEST(SampleConversionTest, StripsHoldTheRowsAsConvertedOneByOne)
{
    // Always does not override the size limit: the small picture below still has to report that it
    // is not threaded.
    setHelperThreads(HelperThreads::Always);
    // 1200 x 1000 RGB at 16 bits is large enough for the helper thread; 40 x 30 is converted in place.
    for (const uint32_t height : {1000u, 30u}) {
        const uint32_t width = height == 1000 ? 1200 : 40;
        SCOPED_TRACE(height);
        std::vector<float> values(static_cast<std::size_t>(width) * height * 3);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(i % 2999) / 11.0f - 10.0f;
        const PlanarView view{values.data(), width, height, 1, 3};
        SampleLayout layout;
        layout.bits = 16;
        // Strips must hold a multiple of this many rows, except the last, which takes what is
        // left: neither 1000 nor 30 divides by 7.
        for (const uint32_t multiple : {1u, 7u}) {
            RowStrips strips(view, layout, 0, multiple);
            EXPECT_EQ(strips.threaded(), height == 1000);
            std::vector<unsigned char> expected(strips.rowBytes());
            uint32_t y = 0;
            for (uint32_t count = 0; const unsigned char* strip = strips.next(count);) {
                ASSERT_GT(count, 0u);
                if (y + count < height) {
                    ASSERT_EQ(count % multiple, 0u);
                }
                for (uint32_t r = 0; r < count; ++r, ++y) {
                    // A direct pack of the same row is the reference, so the strips must match it
                    // byte for byte, whichever thread converted them.
                    layout.pack(view, y, 0, expected.data());
                    ASSERT_EQ(std::memcmp(strip + r * strips.rowBytes(), expected.data(), expected.size()), 0)
                        << "row " << y;
                }
            }
            // Together with the running y this shows that the strips cover the picture in order,
            // with no row left out or added.
            EXPECT_EQ(y, height);
        }
    }
}

TEST(SampleConversionTest, AWriterThatStopsEarlyEndsTheHelper)
{
    setHelperThreads(HelperThreads::Always);
    std::vector<float> values(static_cast<std::size_t>(2000) * 1000 * 3, 17.0f);
    const PlanarView view{values.data(), 2000, 1000, 1, 3};
    // The strips are destroyed after none, one or two have been taken, while rows remain. A
    // destructor that failed to wake and end its helper would hang the test here.
    for (int taken = 0; taken < 3; ++taken) {
        RowStrips strips(view, SampleLayout(), 0);
        ASSERT_TRUE(strips.threaded());
        uint32_t count = 0;
        for (int i = 0; i < taken; ++i)
            ASSERT_NE(strips.next(count), nullptr);
    }
}

TEST(SampleConversionTest, DecodedStripsStoreEveryRowOnce)
{
    setHelperThreads(HelperThreads::Always);
    // 1000 rows of 24000 bytes are enough for the helper thread; 30 rows of 160 are stored in place. The slow
    // reader lets the helper catch up and sleep; the fast one fills the ring faster than it is stored.
    struct Case
    {
        uint32_t height;
        std::size_t rowBytes;
        uint32_t multiple;
        bool slow;
    };
    for (const Case& c : {Case{1000, 24000, 1, true}, Case{1000, 24000, 16, false}, Case{30, 160, 1, false},
                          Case{1000, 24000, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.height << " rows, multiple " << c.multiple);
        std::vector<uint32_t> stored(c.height, 0);
        // 0 means the row never arrived, 1 that it arrived intact, 2 that its bytes differed. The
        // callback may run on the helper thread, so it records the result and leaves the
        // assertions to the test's own thread.
        std::vector<unsigned char> whole(c.height, 0);
        const DecodedStrips::Store store = [&](uint32_t y, unsigned char* samples) {
            ++stored[y];
            // A row arrives as the reader wrote it.
            bool same = true;
            // Checking every 997th byte keeps this cheap: 25 positions in a row of 24000 bytes,
            // and just the first byte in a row of 160.
            for (std::size_t i = 0; i < c.rowBytes; i += 997)
                same = same && samples[i] == static_cast<unsigned char>(y * 7 + i);
            whole[y] = same ? 1 : 2;
        };
        DecodedStrips strips(c.height, c.rowBytes, store, c.multiple);
        EXPECT_EQ(strips.threaded(), c.height == 1000);
        uint32_t expectedFirst = 0;
        uint32_t first = 0;
        uint32_t count = 0;
        // No separate call hands over a filled strip. The reader fills it before calling next()
        // again or finish(), and must not touch it afterwards.
        while (unsigned char* strip = strips.next(first, count)) {
            ASSERT_EQ(first, expectedFirst);
            ASSERT_GT(count, 0u);
            if (first + count < c.height) {
                ASSERT_EQ(count % c.multiple, 0u);
            }
            // The pattern depends on the row's number in the picture, not in the strip, so a row
            // stored under the wrong y is detected unless it is off by a multiple of 256.
            for (uint32_t r = 0; r < count; ++r)
                for (std::size_t i = 0; i < c.rowBytes; i += 997)
                    strip[r * strips.rowBytes() + i] = static_cast<unsigned char>((first + r) * 7 + i);
            if (c.slow)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            expectedFirst += count;
        }
        // The last strips may still be waiting for the helper, so finish() has to come before the
        // results are read.
        strips.finish();
        EXPECT_EQ(expectedFirst, c.height);
        for (uint32_t y = 0; y < c.height; ++y) {
            ASSERT_EQ(stored[y], 1u) << "row " << y;
            ASSERT_EQ(whole[y], 1) << "row " << y;
        }
    }
}

TEST(SampleConversionTest, AReaderThatStopsEarlyEndsTheHelper)
{
    setHelperThreads(HelperThreads::Always);
    for (int taken = 0; taken < 12; taken += 3) {
        // Declared outside the block so that it outlives the strips, whose callback refers to it,
        // and atomic because the helper may be the one counting.
        std::atomic<uint32_t> stored{0};
        uint32_t rows = 0;
        {
            // The block ends without finish(), as when a reader gives up, so the destructor alone
            // has to stop the helper.
            DecodedStrips strips(1000, 24000, [&](uint32_t, unsigned char*) { ++stored; });
            ASSERT_TRUE(strips.threaded());
            rows = strips.stripRows();
            uint32_t first = 0;
            uint32_t count = 0;
            for (int i = 0; i < taken; ++i)
                ASSERT_NE(strips.next(first, count), nullptr);
        }
        // Only strips the reader filled are stored, and nothing once the strips are gone.
        const uint32_t afterwards = stored.load();
        // This is an upper bound, since strips not yet stored may be dropped. With taken at 0
        // nothing may be stored at all.
        EXPECT_LE(afterwards, static_cast<uint32_t>(taken) * rows);
        // The pause gives a helper that had outlived the strips time to store another row, which
        // the second reading of the counter would show.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(stored.load(), afterwards);
    }
}
