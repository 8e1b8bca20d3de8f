/*
 * Exercises an image object and the float buffer it owns, from creation through pixel access and
 * alpha and colour conversions to copying. Most tests build a tiny image with `pixelImage` or
 * `MImage::Create`, run one operation and check the samples with `expectPixel`; the large ones
 * fill the raw buffer and scan it. Two pieces of state recur: the size fields, which can disagree
 * with the buffer, and the clearing an image may still owe when its memory came from the spares.
 * `SpareImages::Keeping` and `BandSchedule::Override` act through their scope, so they must be
 * alive before the images they influence are made.
 */
#include "Core/BandSchedule.h"
#include "Core/ThreadPool.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using namespace NMedia;

namespace {

// Four values are passed whatever the spectrum; the ones beyond the image's channels are dropped,
// so a grey image built from 9, 8, 7, 6 holds just 9.
MImage::Shared pixelImage(unsigned spectrum, float r, float g, float b, float a)
{
    auto image = MImage::Create(1, 1, 1, spectrum);
    image->setPixel(0, 0, r, g, b, a);
    return image;
}

// Compares as many channels as `expected` lists, so it must not list more than the four that `v`
// holds. The -1 presets make a channel that `getPixel` leaves untouched fail instead of passing by
// chance.
void expectPixel(const MImage::Shared& image, int x, int y, std::vector<float> expected,
                 float tolerance = 1e-3f)
{
    float v[4] = {-1, -1, -1, -1};
    image->getPixel(x, y, v[0], v[1], v[2], v[3]);
    for (std::size_t c = 0; c < expected.size(); ++c)
        EXPECT_NEAR(v[c], expected[c], tolerance) << "channel " << c;
}

} // namespace

TEST(ImageBuffer, NewImageHasNoBuffer)
{
    auto image = MImage::Create();
    EXPECT_EQ(image->getImage(), nullptr);
    EXPECT_EQ(image->getPixels(), nullptr);
    EXPECT_EQ(image->getWidth() + image->getHeight() + image->getDepth() + image->getSpectrum(), 0u);
    // Without a buffer an image counts as transparent, unlike one that has pixels but no alpha
    // channel, which does not.
    EXPECT_TRUE(image->isTransparent());
    EXPECT_FALSE(image->premultiply());
    EXPECT_FALSE(image->toSRGB());
    EXPECT_FALSE(image->mergeAlphaChannel());
    EXPECT_EQ(image->getColorSpace(), RGB);
    EXPECT_EQ(MImage::Class()->getNameValue(), "MImage");
    // These two return nothing to check; the test passes if they cope with the absent buffer.
    image->clear();
    image->normalize(0, 255);
}

TEST(ImageBuffer, SetImageTakesTheToolkitImageAndItsSizes)
{
    auto image = MImage::Create();
    // The raw pointer is handed over and not deleted here, because the image becomes its owner.
    image->setImage(new ToolkitImage(640, 480, 1, 4));
    EXPECT_EQ(image->getWidth(), 640u);
    EXPECT_EQ(image->getHeight(), 480u);
    EXPECT_EQ(image->getDepth(), 1u);
    EXPECT_EQ(image->getSpectrum(), 4u);
    // Passing null drops the buffer and takes the size fields back to zero with it.
    image->setImage(nullptr);
    EXPECT_EQ(image->getWidth() + image->getHeight() + image->getDepth() + image->getSpectrum(), 0u);

    // `Create` takes this pointer by reference and nulls it, which is why it is a named variable
    // and not a temporary. The caller is left with nothing to delete by mistake.
    void* toolkit = new ToolkitImage(3, 2, 1, 1);
    auto created = MImage::Create(toolkit);
    EXPECT_EQ(toolkit, nullptr);
    EXPECT_EQ(created->getWidth(), 3u);
}

TEST(ImageBuffer, InitializeWithSizesReplacesTheBuffer)
{
    auto image = MImage::Create();
    image->initialize(100, 50, 1, 3);
    // Asking again for the same sizes must leave one buffer of 100 * 50 * 3 = 15000 samples.
    image->initialize(100, 50, 1, 3);
    EXPECT_EQ(static_cast<ToolkitImage*>(image->getImage())->size(), 100u * 50u * 3u);
    // One zero size is enough to leave the image without a buffer, and the width of 100 from
    // before goes to zero too.
    image->initialize(0, 50, 1, 3);
    EXPECT_EQ(image->getImage(), nullptr);
    EXPECT_EQ(image->getWidth(), 0u);

    // `CreateEmpty` records sizes without allocating, so non-zero sizes do not prove that there is
    // a buffer.
    auto empty = MImage::CreateEmpty(20, 10, 1, 4);
    EXPECT_EQ(empty->getImage(), nullptr);
    EXPECT_EQ(empty->getWidth(), 20u);
    EXPECT_EQ(empty->getSpectrum(), 4u);
}

// A buffer asked for by its sizes starts black, also where the memory it gets held a picture before: a
// small one, and one large enough to be blackened in pieces on several threads, whose last piece is short.
TEST(ImageBuffer, NewBuffersAreZero)
{
    // The sizes give 1024 and 4247720 samples, one for each way of blackening.
    for (const auto& [width, height] : {std::pair{16, 16}, std::pair{1030, 1031}}) {
        const std::size_t values = std::size_t(width) * height * 4;
        // Nothing guarantees that the allocator hands the dirtied memory back, so several rounds
        // raise the chance that it does.
        for (int round = 0; round < 4; ++round) {
            auto used = MImage::Create(width, height, 1, 4);
            std::fill(used->getPixels(), used->getPixels() + values, 7.0f);
            // Released before the next images are made, so that its memory, full of 7s, is free to
            // be reused.
            used.reset();
            auto fresh = MImage::Create(width, height, 1, 4);
            auto again = MImage::Create();
            again->initialize(width, height, 1, 4);
            // Both ways of asking for sizes are checked. The two images are alive together, so
            // they cannot share the same memory.
            for (const auto& image : {fresh, again}) {
                const float* pixels = image->getPixels();
                EXPECT_TRUE(std::all_of(pixels, pixels + values, [](float v) { return v == 0.0f; }))
                    << width << " x " << height << ", round " << round;
            }
        }
    }
}

// A spare buffer kept for a run holds the picture released into it; an image made of it owes its clearing
// until the buffer is first asked for. Every way of reading the image reads black, and a caller that takes
// the buffer to write all of it gets it uncleared.
TEST(ImageBuffer, ABufferThatOwesItsClearingReadsBlackEveryWayUnlessTakenToBeOverwritten)
{
    // Room for one spare, kept as long as this object lives; it has to outlast each call of
    // `fromSpare`.
    const SpareImages::Keeping keeping(1);
    constexpr int width = 1100;
    constexpr int height = 1000;
    const std::size_t values = std::size_t(width) * height * 4;
    // Returns an image whose memory still holds 7s. Resetting `used` puts its buffer among the
    // spares, and the next request of the same size takes it, which the kept count of 0 confirms.
    // Without that check, memory that happened to be new and black could make the reads below pass
    // for no reason.
    const auto fromSpare = [&] {
        auto used = MImage::Create(width, height, 1, 4);
        std::fill(used->getPixels(), used->getPixels() + values, 7.0f);
        used.reset();
        auto image = MImage::Create(width, height, 1, 4);
        EXPECT_EQ(SpareImages::keptCount(), 0u) << "the spare was not taken";
        EXPECT_TRUE(image->owesClearing());
        return image;
    };
    const auto black = [&](const float* pixels, std::size_t count) {
        return std::all_of(pixels, pixels + count, [](float v) { return v == 0.0f; });
    };
    using Read = std::function<bool(const MImage::Shared&)>;
    // Each entry is a first access that has to settle the owed clearing by itself. The
    // transparency entry relies on alpha: leftover 7s would count as opaque, so a true result
    // means that zeros were seen.
    const std::vector<std::pair<const char*, Read>> reads = {
        {"its buffer",
         [&](const MImage::Shared& image) {
             return black(static_cast<const ToolkitImage*>(image->getImage())->data(), values);
         }},
        {"its pixels", [&](const MImage::Shared& image) { return black(image->getPixels(), values); }},
        {"a pixel",
         [&](const MImage::Shared& image) {
             float v[4] = {-1, -1, -1, -1};
             // The last pixel is read, so clearing just the start of the buffer would not be
             // enough.
             image->getPixel(width - 1, height - 1, v[0], v[1], v[2], v[3]);
             return black(v, 4);
         }},
        {"a copy",
         [&](const MImage::Shared& image) {
             const auto copy = MImage::CreateCopy(image);
             return copy && black(copy->getPixels(), values);
         }},
        {"a part",
         [&](const MImage::Shared& image) {
             // The part is 30 by 40 pixels, hence 4800 samples to check.
             const auto part = MImage::CreateFramePart(image, NCore::PixelRect{10, 20, 30, 40});
             return part && black(part->getPixels(), 30 * 40 * 4);
         }},
        {"its transparency", [&](const MImage::Shared& image) { return image->isTransparent(); }},
    };
    for (const auto& [name, read] : reads) {
        // A new image for each read, since the first access pays the debt and would hide a fault
        // in the next one.
        const auto image = fromSpare();
        EXPECT_TRUE(read(image)) << name;
        EXPECT_FALSE(image->owesClearing()) << name;
    }
    const auto image = fromSpare();
    // `imageToOverwrite` cancels the owed clearing without doing it. Whoever calls it must write
    // every sample, or the old picture shows through, as the 7 below demonstrates.
    const auto* taken = static_cast<const ToolkitImage*>(image->imageToOverwrite());
    ASSERT_TRUE(taken);
    EXPECT_FALSE(image->owesClearing());
    EXPECT_EQ((*taken)(0, 0, 0, 0), 7.0f) << "cleared though taken to be overwritten";
}

TEST(ImageBuffer, PixelAccessFollowsTheChannelsAndStaysInside)
{
    auto grey = pixelImage(1, 9, 8, 7, 6);
    // Four different presets show which outputs were written: a grey image sets `r` and leaves the
    // other three alone.
    float r = -1, g = -2, b = -3, a = -4;
    grey->getPixel(0, 0, r, g, b, a);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(g, -2);
    EXPECT_EQ(b, -3);
    EXPECT_EQ(a, -4);

    auto rgba = MImage::Create(4, 3, 1, 4);
    rgba->clear();
    rgba->setPixel(3, 2, 1, 2, 3, 4);
    expectPixel(rgba, 3, 2, {1, 2, 3, 4});
    // Outside the buffer nothing is read or written.
    for (auto [x, y] : {std::pair{4, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        // The four positions lie one step beyond the right, bottom, left and top edges of the 4 by
        // 3 image.
        rgba->setPixel(x, y, 9, 9, 9, 9);
        float v = -7;
        rgba->getPixel(x, y, v, v, v, v);
        EXPECT_EQ(v, -7);
    }
    // Fields out of line with the buffer never widen the access.
    rgba->setSpectrum(9);
    float c[4] = {-5, -5, -5, -5};
    rgba->getPixel(3, 2, c[0], c[1], c[2], c[3]);
    EXPECT_EQ(c[0], -5);
}

TEST(ImageBuffer, PremultiplyAndBack)
{
    // Alpha runs to 255, so 127.5 halves the colours: 200 * 127.5 / 255 = 100. Alpha itself stays
    // as it is.
    auto image = pixelImage(4, 200, 100, 50, 127.5f);
    ASSERT_TRUE(image->premultiply());
    expectPixel(image, 0, 0, {100, 50, 25, 127.5f});
    ASSERT_TRUE(image->unpremultiply());
    expectPixel(image, 0, 0, {200, 100, 50, 127.5f});

    // At alpha 0 there is nothing to divide by, so the colours are kept; at 255 the factor is 1.
    for (float alpha : {0.0f, 255.0f}) {
        auto edge = pixelImage(4, 200, 100, 50, alpha);
        ASSERT_TRUE(edge->unpremultiply());
        expectPixel(edge, 0, 0, {200, 100, 50, alpha});
    }
    auto rgb = pixelImage(3, 200, 100, 50, 0);
    EXPECT_FALSE(rgb->premultiply());
    EXPECT_FALSE(rgb->unpremultiply());
    expectPixel(rgb, 0, 0, {200, 100, 50});
}

TEST(ImageBuffer, ColourSpaceConversionsRunOnce)
{
    // The colour space field guards the conversion: a second call in the same direction returns
    // false and must not bend the values again. The 300 comes back as 255, so the round trip also
    // limits the range.
    auto image = MImage::Create(3, 1, 1, 1);
    image->setPixel(0, 0, 0, 0, 0, 0);
    image->setPixel(1, 0, 128, 0, 0, 0);
    image->setPixel(2, 0, 300, 0, 0, 0);
    ASSERT_TRUE(image->toSRGB());
    EXPECT_EQ(image->getColorSpace(), SRGB);
    EXPECT_FALSE(image->toSRGB());
    ASSERT_TRUE(image->toRGB());
    EXPECT_FALSE(image->toRGB());
    expectPixel(image, 0, 0, {0});
    expectPixel(image, 1, 0, {128}, 0.05f);
    expectPixel(image, 2, 0, {255}, 0.05f);
}

TEST(ImageBuffer, TransparencyNormalizeAndMerge)
{
    auto image = MImage::Create(2, 1, 1, 4);
    image->clear();
    // An image is transparent while no pixel is opaque: two alphas of 0.5 qualify, and a single
    // 1.0 ends it.
    image->setPixel(0, 0, 1, 1, 1, 0.5f);
    image->setPixel(1, 0, 1, 1, 1, 0.5f);
    EXPECT_TRUE(image->isTransparent());
    image->setPixel(1, 0, 1, 1, 1, 1.0f);
    EXPECT_FALSE(image->isTransparent());
    // NaN compares false with everything, so the outcome depends on how the test is phrased; it
    // has to count as not transparent.
    image->setPixel(1, 0, 1, 1, 1, std::nanf(""));
    EXPECT_FALSE(image->isTransparent());
    EXPECT_FALSE(pixelImage(3, 0, 0, 0, 0)->isTransparent());

    // Merging scales by alpha and drops the channel: 51 / 255 = 0.2, so 200 becomes 40.
    auto flat = pixelImage(4, 200, 100, 50, 51);
    ASSERT_TRUE(flat->mergeAlphaChannel());
    EXPECT_EQ(flat->getSpectrum(), 3u);
    expectPixel(flat, 0, 0, {40, 20, 10});

    // Equal minimum and maximum leave no range to divide by, so this case needs a result of its
    // own.
    auto constant = MImage::Create(2, 2, 1, 1);
    static_cast<ToolkitImage*>(constant->getImage())->fill(7.0f);
    constant->normalize(0, 255);
    expectPixel(constant, 1, 1, {0});
    // The first bound fills a constant buffer, even when it is the larger one.
    constant->normalize(255, 0);
    expectPixel(constant, 1, 1, {255});

    // The smallest sample goes to the first bound and the largest to the second: 10 to 0 and 20 to
    // 255.
    auto range = MImage::Create(2, 1, 1, 1);
    range->setPixel(0, 0, 10, 0, 0, 0);
    range->setPixel(1, 0, 20, 0, 0, 0);
    range->normalize(0, 255);
    expectPixel(range, 0, 0, {0});
    expectPixel(range, 1, 0, {255});
}

TEST(ImageBuffer, AddAlphaChannelAppendsOpaqueAlphaAndCountsIt)
{
    struct Case
    {
        unsigned spectrum;
        unsigned after;
        std::vector<float> pixel;
    };
    // Grey gains its alpha as the second channel, colour as the fourth; an image with alpha keeps its own.
    const Case cases[] = {
        {1, 2, {40, 255}},
        {2, 2, {40, 60}},
        {3, 4, {40, 50, 60, 255}},
        {4, 4, {40, 50, 60, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spectrum);
        // With two channels the second value is the alpha, so 60 is passed there to match the
        // expected pixel.
        auto image = pixelImage(c.spectrum, 40, c.spectrum == 2 ? 60.0f : 50.0f, 60, 70);
        // True means that the image has alpha afterwards, also when nothing had to be added.
        EXPECT_TRUE(image->addAlphaChannel());
        EXPECT_EQ(image->getSpectrum(), c.after);
        // The field and the buffer's own channel count must move together, or later pixel access
        // would be refused.
        EXPECT_EQ(static_cast<const ToolkitImage*>(image->getImage())->spectrum(), int(c.after));
        expectPixel(image, 0, 0, c.pixel, 0.0f);
    }
    // Refused without a buffer, and for a channel count such as 5 that is neither grey nor colour.
    EXPECT_FALSE(MImage::Create()->addAlphaChannel());
    EXPECT_FALSE(MImage::Create(1, 1, 1, 5)->addAlphaChannel());
}

TEST(ImageBuffer, CopiesShareNoPixels)
{
    auto source = MImage::Create(2, 2, 1, 3);
    source->clear();
    source->setFilePath("/pictures/a.png");
    source->setUnscaledWidth(4000);
    source->setUnscaledHeight(3000);
    source->setColorSpace(SRGB);

    // Creating from a reference carries the descriptive fields but neither pixels nor sizes.
    auto structural = MImage::Create(*source);
    EXPECT_EQ(structural->getImage(), nullptr);
    EXPECT_EQ(structural->getWidth() + structural->getSpectrum(), 0u);
    EXPECT_EQ(structural->getFilePath(), "/pictures/a.png");
    EXPECT_EQ(structural->getUnscaledWidth(), 4000u);
    EXPECT_EQ(structural->getUnscaledHeight(), 3000u);
    EXPECT_EQ(structural->getColorSpace(), SRGB);

    // `CreateCopy` does the reverse: it brings pixels and sizes, while path, unscaled sizes and
    // colour space return to their defaults.
    auto copy = MImage::CreateCopy(source);
    ASSERT_NE(copy->getImage(), nullptr);
    EXPECT_NE(copy->getImage(), source->getImage());
    EXPECT_EQ(copy->getWidth(), 2u);
    EXPECT_EQ(copy->getFilePath(), "");
    EXPECT_EQ(copy->getUnscaledWidth(), 0u);
    EXPECT_EQ(copy->getColorSpace(), RGB);
    copy->setPixel(0, 0, 99, 99, 99, 0);
    expectPixel(source, 0, 0, {0, 0, 0});
    // A null source gives an image without a buffer, not a null pointer.
    EXPECT_EQ(MImage::CreateCopy(nullptr)->getImage(), nullptr);

    // Assignment carries the fields but never the buffer, which keeps a single owner.
    auto target = MImage::Create(1, 1, 1, 1);
    void* own = target->getImage();
    *target = *source;
    EXPECT_EQ(target->getImage(), own);
    EXPECT_EQ(target->getFilePath(), "/pictures/a.png");
}

// A picture of a canvas's size is copied in slices on several threads: every sample arrives, the last
// slice's short end included, whatever the pool and the slices' grouping, and the copy stays apart.
TEST(ImageBuffer, LargeCopiesHoldEverySampleAtAnyThreadCount)
{
    // 1201 x 803 x 4 samples: no whole number of slices.
    auto source = MImage::Create(1201, 803, 1, 4);
    float* pixels = source->getPixels();
    const size_t samples = size_t(1201) * 803 * 4;
    // The period is a prime number, so a slice copied to the wrong place is unlikely to match.
    // Multiples of 0.5 up to 32760 are exact in a float, which allows the plain comparison below.
    for (size_t i = 0; i < samples; ++i)
        pixels[i] = float(i % 65521) * 0.5f;
    NCore::ThreadPool pool(4);
    for (const NCore::BandSchedule::Settings settings :
         {NCore::BandSchedule::Settings{&pool, 1, 0}, NCore::BandSchedule::Settings{&pool, 4, 1},
          NCore::BandSchedule::Settings{&pool, 3, 2}, NCore::BandSchedule::Settings{}}) {
        // Governs the copy made in this round and ends with it. The pool is declared outside the
        // loop because the settings only point to it.
        const NCore::BandSchedule::Override schedule(settings);
        auto copy = MImage::CreateCopy(source);
        ASSERT_NE(copy->getPixels(), nullptr);
        ASSERT_NE(copy->getPixels(), pixels);
        // Differences are counted so that a bad copy gives one failure and not millions.
        size_t differing = 0;
        for (size_t i = 0; i < samples; ++i)
            differing += copy->getPixels()[i] != pixels[i];
        EXPECT_EQ(differing, 0u) << settings.threads << " threads, bands of " << settings.bandRows;
        copy->getPixels()[samples - 1] = -1.0f;
        EXPECT_NE(pixels[samples - 1], -1.0f);
    }
}
