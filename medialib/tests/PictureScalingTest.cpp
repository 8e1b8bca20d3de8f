// Halving and resampling pictures in floats: the averages each output pixel takes, the odd last row and
// column, colour weighted by alpha, detail too fine for the result that must not come back as false
// patterns, a JPEG decoded at a fraction of its size beside the full decode halved, and the same values to
// the last bit whatever the bands and threads the work runs in.

#include "Media/PictureScaling.h"
#include "Core/BandSchedule.h"
#include "Core/ThreadPool.h"
#include "Media/CompactFrame.h"
#include "Media/FrameLevels.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

using Pixels = std::unique_ptr<ToolkitImage>;

Pixels picture(unsigned width, unsigned height, unsigned spectrum, const std::vector<float>& values)
{
    auto made = std::make_unique<ToolkitImage>(width, height, 1, spectrum);
    std::copy(values.begin(), values.end(), made->data());
    return made;
}

std::vector<float> valuesOf(const ToolkitImage& image)
{
    return std::vector<float>(image.data(), image.data() + image.size());
}

// Noise over edges and smooth shading, as a photograph has them.
unsigned photoSample(unsigned x, unsigned y, unsigned c)
{
    const unsigned noise = (x * 7919u + y * 104729u + c * 31u) * 2654435761u >> 27;
    const unsigned shade = (x + 2 * y + 40 * c) % 200;
    const unsigned edge = ((x / 13 + y / 9) % 2) * 40;
    return std::min(255u, shade + edge + noise);
}

const ToolkitImage& pixelsOf(const MImage::Shared& image)
{
    return *static_cast<const ToolkitImage*>(image->getImage());
}

} // namespace

TEST(PictureScaling, HalvingAveragesEachBlockAndTheOddEdgeByItself)
{
    struct Case
    {
        uint64_t side;
        unsigned halvings;
        uint32_t expected;
    };
    const Case sides[] = {{6000, 2, 1500}, {4001, 1, 2001}, {5, 2, 2}, {7, 3, 1}, {1, 4, 1}, {0, 1, 0}};
    for (const auto& c : sides)
        EXPECT_EQ(PictureScaling::halvedSide(c.side, c.halvings), c.expected)
            << c.side << " / " << c.halvings;

    // 3 x 3: the corner blocks of 4, 2, 2 and 1 pixels.
    const auto source = picture(3, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const Pixels half(PictureScaling::halved(*source));
    ASSERT_EQ(half->width(), 2);
    ASSERT_EQ(half->height(), 2);
    EXPECT_EQ(valuesOf(*half), (std::vector<float>{3.0f, 4.5f, 7.5f, 9.0f}));

    // Sixteen-bit values keep their fractions.
    const auto deep = picture(2, 1, 1, {1000.0f / 257.0f, 1001.0f / 257.0f});
    EXPECT_FLOAT_EQ(Pixels(PictureScaling::halved(*deep))->data()[0], 1000.5f / 257.0f);
}

TEST(PictureScaling, ColourIsWeightedByAlpha)
{
    // One opaque red pixel among transparent blue ones: the colour is red, the alpha a quarter.
    const auto source = picture(2, 2, 4,
                                {255, 0, 0, 0, /* green */ 0, 0, 0, 0, /* blue */ 0, 255, 255, 255,
                                 /* alpha */ 255, 0, 0, 0});
    const Pixels half(PictureScaling::halved(*source));
    EXPECT_EQ(valuesOf(*half), (std::vector<float>{255, 0, 0, 63.75f}));
    const Pixels resampled(PictureScaling::resampled(*source, 1, 1));
    EXPECT_EQ(valuesOf(*resampled), (std::vector<float>{255, 0, 0, 63.75f}));
    // Nothing visible at all: the plain mean, so that a picture made visible again keeps its colour.
    const auto clear = picture(2, 1, 2, {10, 30, 0, 0});
    EXPECT_EQ(valuesOf(*Pixels(PictureScaling::halved(*clear))), (std::vector<float>{20, 0}));
}

TEST(PictureScaling, ResamplingKeepsFlatsAndSlopesAndInterpolatesWhereItGrows)
{
    // A ramp rising by 3 a pixel, brought to sizes below and above its own: inside, each result pixel is
    // the ramp at its centre (within a thirtieth of a pixel), whatever the size; a flat picture stays flat to
    // its edges.
    std::vector<float> ramp(40);
    for (uint32_t x = 0; x < 40; ++x)
        ramp[x] = 3.0f * static_cast<float>(x);
    const auto source = picture(40, 1, 1, ramp);
    const auto flat = picture(40, 3, 1, std::vector<float>(120, 77.25f));
    for (const uint32_t width : {7u, 16u, 25u, 40u, 64u, 97u}) {
        const auto values = valuesOf(*Pixels(PictureScaling::resampled(*source, width, 1)));
        const double step = 40.0 / width;
        const double reach = std::max(step, 1.0);
        // Far enough from the ends that the triangle lies inside the picture.
        for (uint32_t x = 0; x < width; ++x) {
            const double centre = (x + 0.5) * step - 0.5;
            if (centre - reach >= 0.0 && centre + reach <= 39.0) {
                EXPECT_NEAR(values[x], 3.0 * centre, 0.1) << width << " at " << x;
            }
        }
        for (const float value : valuesOf(*Pixels(PictureScaling::resampled(*flat, width, 5))))
            EXPECT_NEAR(value, 77.25f, 1e-4) << width;
    }
    struct Case
    {
        const char* what;
        std::vector<float> row;
        uint32_t width;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"the same size", {1.25f, 7.5f, 3.0f}, 3, {1.25f, 7.5f, 3.0f}},
        {"grown twice", {0, 8}, 4, {0, 2, 6, 8}},
        // The triangle of a pixel standing for two reaches two pixels each way, the ends repeated.
        {"halved", {0, 4, 8, 12}, 2, {2.5f, 9.5f}},
    };
    for (const auto& c : cases) {
        const auto row = picture(static_cast<unsigned>(c.row.size()), 1, 1, c.row);
        const auto along = valuesOf(*Pixels(PictureScaling::resampled(*row, c.width, 1)));
        const auto column = picture(1, static_cast<unsigned>(c.row.size()), 1, c.row);
        const auto down = valuesOf(*Pixels(PictureScaling::resampled(*column, 1, c.width)));
        ASSERT_EQ(along.size(), c.expected.size()) << c.what;
        ASSERT_EQ(down.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < along.size(); ++i) {
            EXPECT_NEAR(along[i], c.expected[i], 1e-5) << c.what << " at " << i;
            EXPECT_NEAR(down[i], c.expected[i], 1e-5) << c.what << " down at " << i;
        }
    }
}

TEST(PictureScaling, AZonePlateThroughTheLevelsKeepsLittleOfTheDetailTooFineForIt)
{
    // Rings of rising frequency, 1800 x 1200. Where they are finer than the result can show, a smooth
    // reduction leaves grey; picking pixels, or averaging too little, leaves false rings there.
    const int width = 1800;
    const int height = 1200;
    const double spread = width * 1.2;
    auto frame = MImage::Create(width, height, 1, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0;
            const double dy = y - height / 2.0;
            frame->getPixels()[y * width + x] =
                static_cast<float>(127.5 + 127.5 * std::cos(M_PI * (dx * dx + dy * dy) / spread));
        }
    // What is left about the grey (its root mean square) where the rings are finer than the result's
    // pixels and no finer than the picture's.
    const auto falseRings = [&](const ToolkitImage& pixels, double scale) {
        double sum = 0.0;
        long count = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const double dx = (x + 0.5) / scale - width / 2.0;
                const double dy = (y + 0.5) / scale - height / 2.0;
                const double r = std::sqrt(dx * dx + dy * dy);
                if (r > 0.6 * scale * spread && r < 0.5 * spread) {
                    const double off = pixels(x, y) - 127.5;
                    sum += off * off;
                    ++count;
                }
            }
        return std::sqrt(sum / static_cast<double>(count));
    };
    struct Case
    {
        double scale;
        // Averaging the area of each pixel straight from the whole picture, as Qt's smooth scaling does,
        // leaves 9.1, 14.4, 21.6 and 29.8; the levels leave 3.5, 6.1, 9.5 and 13.6.
        double bound;
    };
    const Case cases[] = {{0.13, 5.0}, {0.2, 8.0}, {0.37, 12.0}, {0.61, 17.0}};
    for (const auto& c : cases) {
        const auto w = static_cast<uint32_t>(width * c.scale);
        const auto h = static_cast<uint32_t>(height * c.scale);
        const auto scaled = FrameLevels::scaledFrom(frame, w, h);
        ASSERT_TRUE(scaled);
        EXPECT_LT(falseRings(pixelsOf(scaled), c.scale), c.bound) << c.scale;
        // Picking the nearest pixel keeps far more.
        ToolkitImage picked(w, h, 1, 1);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                picked(x, y) = pixelsOf(frame)(static_cast<int>((x + 0.5) / c.scale),
                                               static_cast<int>((y + 0.5) / c.scale));
        EXPECT_GT(falseRings(picked, c.scale), 3 * c.bound) << c.scale;
    }
}

TEST(PictureScaling, AFrameIsScaledThroughTheHalvingsItAllows)
{
    auto frame = MImage::Create(100, 61, 1, 3);
    for (std::size_t i = 0; i < 100 * 61 * 3; ++i)
        frame->getPixels()[i] = static_cast<float>((i * 37) % 251) + 0.25f;
    const auto& pixels = pixelsOf(frame);
    const Pixels once(PictureScaling::halved(pixels));
    const Pixels twice(PictureScaling::halved(*once));
    struct Case
    {
        uint32_t width, height;
        const ToolkitImage* level;
    };
    // 20 x 12 lies between 25 x 16 (two halvings) and 13 x 8; 50 x 31 is the first level itself.
    const Case cases[] = {
        {20, 12, twice.get()}, {50, 31, once.get()}, {60, 40, &pixels}, {25, 16, twice.get()}};
    for (const auto& c : cases) {
        const auto scaled = FrameLevels::scaledFrom(frame, c.width, c.height);
        ASSERT_TRUE(scaled);
        const Pixels expected(PictureScaling::resampled(*c.level, c.width, c.height));
        EXPECT_EQ(valuesOf(pixelsOf(scaled)), valuesOf(*expected)) << c.width << " x " << c.height;
    }
    EXPECT_EQ(FrameLevels::scaledFrom(frame, 100, 61), frame) << "its own size is the frame itself";
    EXPECT_FALSE(FrameLevels::scaledFrom(frame, 0, 10));
    EXPECT_EQ(FrameLevels::halvingsFor(6000, 4000, 1200, 800), 2u);
    EXPECT_EQ(FrameLevels::halvingsFor(6000, 4000, 1800, 1200), 1u);
    EXPECT_EQ(FrameLevels::halvingsFor(6000, 4000, 6000, 4000), 0u);
    EXPECT_EQ(FrameLevels::halvingsFor(3, 1, 1, 1), 2u) << "never past one pixel";
}

TEST(PictureScaling, AJpegDecodedReducedIsNearTheFullDecodeHalved)
{
    ScratchFolder folder;
    const std::string path = folder / "photo.jpg";
    ASSERT_TRUE(writeJpeg(path, 403, 301, JpegColours::Rgb,
                          [](unsigned x, unsigned y, unsigned c) { return photoSample(x, y, c); }));
    auto full = MImage::Create();
    ASSERT_TRUE(full->load(path, 0));
    std::unique_ptr<ToolkitImage> level;
    const ToolkitImage* current = &pixelsOf(full);
    for (unsigned halvings = 1; halvings <= 3; ++halvings) {
        level.reset(PictureScaling::halved(*current));
        current = level.get();
        auto reduced = MImage::Create();
        ASSERT_TRUE(reduced->loadReduced(path, 1u << halvings));
        const auto& pixels = pixelsOf(reduced);
        ASSERT_EQ(pixels.width(), current->width()) << halvings;
        ASSERT_EQ(pixels.height(), current->height()) << halvings;
        double sum = 0.0;
        for (std::size_t i = 0; i < pixels.size(); ++i)
            sum += std::abs(pixels.data()[i] - current->data()[i]);
        EXPECT_LT(sum / static_cast<double>(pixels.size()), 4.0)
            << "mean difference at 1/" << (1u << halvings);
    }
}

// Pictures of odd sizes, shrunk, grown and both at once, with and without alpha (some of it 0) and in two
// slices, made in one band on one thread, in bands of a row, of a few rows on several threads and as the
// program's pool chooses: every run gives the one-band values to the bit, so a band edge changes nothing.
// A picture held in its file's samples is halved from its rows to the values its floats give, to the bit:
// 8 and 16 bits, grey, colour and each with alpha (a transparent block among them), odd and even sides,
// a pixel thin; in bands on several threads.
TEST(PictureScaling, APictureInItsFilesSamplesHalvesAsItsFloatsDo)
{
    struct Case
    {
        unsigned width, height, spectrum;
        bool wide;
    };
    const Case cases[] = {{601, 403, 4, false}, {640, 480, 3, true}, {97, 907, 2, false},
                          {401, 99, 1, true},   {1, 257, 3, false},  {513, 1, 4, true}};
    NCore::ThreadPool pool(4);
    const NCore::BandSchedule::Override schedule({&pool, 4, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " +
                     std::to_string(c.spectrum) + (c.wide ? " 16-bit" : " 8-bit"));
        auto image = MImage::Create(static_cast<int>(c.width), static_cast<int>(c.height), 1, c.spectrum);
        auto& pixels = *static_cast<ToolkitImage*>(image->getImage());
        cimg_forXYC(pixels, x, y, ch)
        {
            const unsigned v = photoSample(unsigned(x), unsigned(y), unsigned(ch));
            const bool clear = c.spectrum % 2 == 0 && ch == int(c.spectrum) - 1 && x % 7 < 3 && y % 5 < 2;
            pixels(x, y, 0, ch) = clear    ? 0.0f
                                  : c.wide ? float(v * 250u + unsigned(x) % 250u) * (255.0f / 65535.0f)
                                           : float(v);
        }
        const auto samples = CompactFrame::pack(*image);
        ASSERT_TRUE(samples);
        ASSERT_EQ(samples->bytes(), pixels.size() * (c.wide ? 2u : 1u));
        const Pixels fromFloats(PictureScaling::halved(pixels));
        const Pixels fromSamples(PictureScaling::halved(*samples));
        ASSERT_EQ(fromSamples->width(), fromFloats->width());
        ASSERT_EQ(fromSamples->height(), fromFloats->height());
        ASSERT_EQ(fromSamples->spectrum(), fromFloats->spectrum());
        EXPECT_EQ(valuesOf(*fromSamples), valuesOf(*fromFloats));
    }
}

TEST(PictureScaling, BandsAndThreadsLeaveEveryValueAsOneBandMakesIt)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<float> sample(0.0f, 255.0f);
    const auto noisy = [&](unsigned width, unsigned height, unsigned depth, unsigned spectrum) {
        auto made = std::make_unique<ToolkitImage>(width, height, depth, spectrum);
        for (std::size_t i = 0; i < made->size(); ++i)
            made->data()[i] = sample(random);
        // A square where alpha is 0, which the colour's division must leave at 0.
        if (spectrum == 2 || spectrum == 4)
            for (unsigned z = 0; z < depth; ++z)
                for (unsigned y = height / 3; y < height / 2; ++y)
                    for (unsigned x = width / 4; x < width / 2; ++x)
                        (*made)(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z),
                                static_cast<int>(spectrum - 1)) = 0.0f;
        return made;
    };
    struct Case
    {
        const char* what;
        unsigned width, height, depth, spectrum;
        uint32_t toWidth, toHeight;
    };
    const Case cases[] = {
        {"shrunk, colour and alpha", 601, 403, 1, 4, 247, 163},
        {"grown, colour", 157, 111, 1, 3, 331, 229},
        {"shrunk across, grown down, grey", 401, 99, 1, 1, 253, 311},
        {"grown across, shrunk down, colour", 97, 907, 1, 3, 211, 389},
        {"shrunk far, grey and alpha in two slices", 1207, 803, 2, 2, 173, 115},
        {"grown at the same width", 233, 101, 1, 3, 233, 355},
    };
    NCore::ThreadPool pool(4);
    const NCore::BandSchedule::Settings schedules[] = {
        {&pool, 4, 1}, {&pool, 3, 7}, {&pool, 4, 0}, {nullptr, 0, 0}};
    const auto same = [](const ToolkitImage& a, const ToolkitImage& b) {
        return a.width() == b.width() && a.height() == b.height() && a.depth() == b.depth() &&
               a.spectrum() == b.spectrum() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
    };
    for (const auto& c : cases) {
        const auto source = noisy(c.width, c.height, c.depth, c.spectrum);
        Pixels alone;
        Pixels halfAlone;
        {
            const NCore::BandSchedule::Override oneBand({&pool, 1, 1 << 20});
            alone.reset(PictureScaling::resampled(*source, c.toWidth, c.toHeight));
            halfAlone.reset(PictureScaling::halved(*source));
        }
        ASSERT_EQ(alone->width(), static_cast<int>(c.toWidth)) << c.what;
        ASSERT_EQ(alone->height(), static_cast<int>(c.toHeight)) << c.what;
        for (const auto& settings : schedules) {
            const NCore::BandSchedule::Override schedule(settings);
            EXPECT_TRUE(same(*Pixels(PictureScaling::resampled(*source, c.toWidth, c.toHeight)), *alone))
                << c.what << ": " << settings.threads << " threads, bands of " << settings.bandRows;
            EXPECT_TRUE(same(*Pixels(PictureScaling::halved(*source)), *halfAlone))
                << c.what << " halved: " << settings.threads << " threads, bands of " << settings.bandRows;
        }
    }
}

// A picture resampled while its rows arrive from the top, in steps of any size, is the picture resampled
// whole: no band reads a row before it is there (the rows still to come are NaN until they arrive).
TEST(PictureScaling, AResamplingMadeAsRowsArriveReadsNoRowBeforeItComes)
{
    std::mt19937 random(20261220);
    std::uniform_real_distribution<float> sample(0.0f, 255.0f);
    struct Case
    {
        const char* what;
        unsigned width, height, spectrum;
        uint32_t toWidth, toHeight;
    };
    const Case cases[] = {
        {"shrunk, colour", 1500, 1000, 3, 1200, 800}, {"shrunk, colour and alpha", 601, 403, 4, 247, 163},
        {"grown, grey", 157, 111, 1, 331, 229},       {"shrunk across, grown down", 401, 99, 3, 253, 311},
        {"a row of pixels", 1500, 3, 3, 1200, 2},     {"a column of pixels", 3, 1500, 3, 2, 1200},
        {"grown from one row", 40, 1, 3, 90, 7},
    };
    for (const auto& c : cases) {
        const auto source = std::make_unique<ToolkitImage>(c.width, c.height, 1, c.spectrum);
        for (std::size_t i = 0; i < source->size(); ++i)
            source->data()[i] = sample(random);
        const Pixels whole(PictureScaling::resampled(*source, c.toWidth, c.toHeight));
        for (const int threads : {1, 2, 8}) {
            const NCore::BandSchedule::Override schedule({nullptr, threads, 0});
            ToolkitImage arriving(c.width, c.height, 1, c.spectrum);
            std::fill(arriving.data(), arriving.data() + arriving.size(), std::nanf(""));
            PictureScaling::Resampling resampling(arriving, c.toWidth, c.toHeight);
            std::uniform_int_distribution<unsigned> step(1, std::max(1u, c.height / 5));
            for (unsigned rows = 0; rows < c.height;) {
                const unsigned next = std::min(c.height, rows + step(random));
                for (unsigned ch = 0; ch < c.spectrum; ++ch)
                    std::copy(source->data(0, static_cast<int>(rows), 0, static_cast<int>(ch)),
                              source->data(0, static_cast<int>(next - 1), 0, static_cast<int>(ch)) + c.width,
                              arriving.data(0, static_cast<int>(rows), 0, static_cast<int>(ch)));
                rows = next;
                resampling.upTo(rows);
            }
            const Pixels made(resampling.take());
            ASSERT_EQ(made->width(), whole->width()) << c.what;
            ASSERT_EQ(made->height(), whole->height()) << c.what;
            EXPECT_EQ(std::memcmp(made->data(), whole->data(), whole->size() * sizeof(float)), 0)
                << c.what << " on " << threads << " threads";
        }
    }
}
