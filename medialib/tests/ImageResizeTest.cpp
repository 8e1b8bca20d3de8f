/*
 * Checks that resizing, cutting and copying an MImage give the right size, buffer and pixel
 * values. Most tests build a picture in memory, change it in place and read its fields back. Where
 * exact values matter, the expected picture comes from the toolkit's own halving, resize and crop,
 * run on a copy of the same noise taken before the image is changed. Refused or empty input must
 * leave the picture as it was, and thin strips are also held to a memory limit.
 */
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// Cleared to 0, because the striped picture below relies on untouched pixels being exactly 0.
MImage::Shared sized(int width, int height, unsigned spectrum = 1)
{
    auto image = MImage::Create(width, height, 1, spectrum);
    image->clear();
    return image;
}

} // namespace

TEST(ImageResize, KeepAspectFitsTheBox)
{
    struct Case
    {
        int width, height, toWidth, toHeight;
        bool keep, progressive;
        uint64_t expectWidth, expectHeight;
    };
    // With the ratio kept, the tighter side decides: 400 x 300 into 40 x 40 scales by 0.1 to 40 x
    // 30. For 10000 x 1 the height would come to 0.01, and it is held at 1 so that the picture
    // keeps a row.
    const Case cases[] = {
        {400, 300, 40, 40, true, false, 40, 30},   {400, 300, 40, 40, true, true, 40, 30},
        {300, 400, 40, 40, true, false, 30, 40},   {300, 200, 50, 70, false, false, 50, 70},
        {10000, 1, 100, 100, true, false, 100, 1},
    };
    for (const auto& c : cases) {
        auto image = sized(c.width, c.height);
        image->resize(c.toWidth, c.toHeight, c.keep, c.progressive);
        EXPECT_EQ(image->getWidth(), c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(image->getHeight(), c.expectHeight);
        EXPECT_EQ(image->getPixels() != nullptr, true);
    }
}

TEST(ImageResize, ThumbnailsFillAndCut)
{
    // Halving to 25 x 18, linear scaling to 13 x 10, then a cut to 10 columns.
    auto landscape = sized(400, 300, 3);
    landscape->thumbnail(10, 10);
    EXPECT_EQ(landscape->getWidth(), 10u);
    EXPECT_EQ(landscape->getHeight(), 10u);

    auto portrait = sized(300, 400, 3);
    // At 3:4 a width of 10 gives 13.3 rows, so 13. That is below the 15 asked for, so nothing is
    // cut and the result stays shorter than the box.
    portrait->thumbnail(10, 15);
    EXPECT_EQ(portrait->getWidth(), 10u);
    EXPECT_EQ(portrait->getHeight(), 13u);

    auto plain = sized(1000, 500);
    // A crop of 0 cuts nothing, and without the ratio kept the height stays at 500 instead of
    // following the width down to 100.
    plain->resizeWidthCutHeight(200, 0, false, false, false);
    EXPECT_EQ(plain->getWidth(), 200u);
    EXPECT_EQ(plain->getHeight(), 500u);

    // The cut is centred: a bright column in the middle of the wide picture stays in the middle.
    auto striped = sized(400, 100);
    for (int y = 0; y < 100; ++y)
        striped->setPixel(200, y, 255, 0, 0, 0);
    // The height is already 100, so the width stays 400 and the cut starts at (400 - 100) / 2 =
    // 150. Source column 200 lands at 50, and column 5 shows source column 155, which is black.
    striped->resizeHeightCutWidth(100, 100, true, true, false);
    ASSERT_EQ(striped->getWidth(), 100u);
    float centre = 0, edge = 0, unused = 0;
    striped->getPixel(50, 50, centre, unused, unused, unused);
    striped->getPixel(5, 50, edge, unused, unused, unused);
    EXPECT_GT(centre, 10.0f);
    EXPECT_EQ(edge, 0.0f);
}

TEST(ImageResize, ScaleCopiesAndRefusals)
{
    auto image = sized(1001, 501);
    // Fractions are dropped, not rounded: 500.5 becomes 500 and 250.5 becomes 250.
    image->scale(0.5f, false, false);
    EXPECT_EQ(image->getWidth(), 500u);
    EXPECT_EQ(image->getHeight(), 250u);
    // A factor of 1 must leave the buffer itself in place, so its address is compared. A copy at
    // the same factor must still have a buffer of its own.
    void* buffer = image->getImage();
    image->scale(1.0f, false, false);
    EXPECT_EQ(image->getImage(), buffer);

    auto copy = image->scaleCopy(1.0f, false, false);
    EXPECT_NE(copy->getImage(), image->getImage());
    EXPECT_EQ(copy->getWidth(), 500u);
    auto smaller = image->resizeCopy(50, 25, false, true);
    EXPECT_EQ(smaller->getWidth(), 50u);
    EXPECT_EQ(image->getWidth(), 500u);
    EXPECT_EQ(MImage::Create()->resizeCopy(5, 5, false, false)->getImage(), nullptr);

    // Sizes below 1 are refused and the fields keep matching the buffer.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-50, 10}}) {
        // The refused calls run one after another on the same image, so a field changed by one of
        // them would still show in the checks that follow.
        image->resize(w, h, false, false);
        EXPECT_EQ(image->getWidth(), 500u);
        EXPECT_EQ(image->getHeight(), 250u);
    }
    image->scale(0.0f, false, false);
    image->resizeWidthCutHeight(0, 5, true, true, true);
    image->resizeHeightCutWidth(-1, 5, true, true, true);
    image->thumbnail(0, 0);
    EXPECT_EQ(image->getWidth(), 500u);
    EXPECT_EQ(image->getHeight(), 250u);

    auto none = MImage::Create();
    // An image without a buffer takes these calls and stays 0 wide.
    none->resize(10, 10, true, true);
    none->thumbnail(10, 10);
    EXPECT_EQ(none->getWidth(), 0u);
}

TEST(ImageResize, DescriptionOfSizeAndFile)
{
    ScratchFolder folder;
    auto image = MImage::CreateEmpty(6000, 4000, 1, 3);
    EXPECT_EQ(image->computeDescription(), "6000 x 4000, 0 bytes");
    // Units step by 1024 and the fraction is dropped: 999999 / 1024 = 976.6 gives "976 K", and
    // 25165824 is 24 times 1048576. Below 1024 the plain count is shown.
    const struct
    {
        std::size_t bytes;
        const char* text;
    } sizes[] = {{999, "999 bytes"}, {1000, "1000 bytes"}, {1024, "1 K"},
                 {999999, "976 K"},  {1048576, "1 M"},     {25165824, "24 M"}};
    for (const auto& s : sizes) {
        const std::string path = folder / "file.bin";
        // The same path is rewritten in each round, so the description has to follow the file's
        // new size though the name stays the same.
        ASSERT_TRUE(writeBytes(path, std::string(s.bytes, 'x')));
        image->setFilePath(path);
        EXPECT_EQ(image->computeDescription(), std::string("6000 x 4000, ") + s.text);
    }
}

// The halving and the nearest-neighbour step give the toolkit's own values, bit for bit, on odd and even
// sizes.
TEST(ImageResize, SameValuesAsTheToolkit)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(0.0f, 255.0f);
    for (auto [width, height] : {std::pair{37, 29}, {40, 26}, {9, 64}}) {
        auto image = MImage::Create(width, height, 1, 2);
        const std::size_t count = static_cast<std::size_t>(width) * height * 2;
        for (std::size_t i = 0; i < count; ++i)
            image->getPixels()[i] = value(random);
        ToolkitImage expected(*static_cast<ToolkitImage*>(image->getImage()), false);
        // Halving goes on only while both sides are more than twice the 5 x 3 target. 37 x 29 goes
        // through 18 x 14 to 9 x 7, 40 x 26 ends at 10 x 6, and 9 x 64 is not halved because of
        // its width.
        while (expected.width() > 10 && expected.height() > 6)
            expected.resize_halfXY();
        expected.resize(5, 3, -100, -100, 1, 0, 0);
        image->resize(5, 3, false, true);
        ASSERT_EQ(image->getWidth(), 5u);
        // The sizes must agree before the comparison, which reads expected.size() floats from both
        // buffers.
        ASSERT_EQ(static_cast<ToolkitImage*>(image->getImage())->size(), expected.size());
        EXPECT_EQ(0, std::memcmp(image->getPixels(), expected.data(), expected.size() * sizeof(float)))
            << width << " x " << height;
    }
}

namespace {

MImage::Shared noise(int width, int height, unsigned spectrum, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, 255.0f);
    auto image = MImage::Create(width, height, 1, spectrum);
    const std::size_t count = static_cast<std::size_t>(width) * height * spectrum;
    for (std::size_t i = 0; i < count; ++i)
        image->getPixels()[i] = value(random);
    return image;
}

// The toolkit scaling the whole picture with linear interpolation and then cutting it, after the same
// halving: what the cut members give.
ToolkitImage scaledThenCut(const ToolkitImage& source, bool cutRows, int size, int crop, bool centred,
                           bool progressive)
{
    ToolkitImage image(source, false);
    // Taken before the halving, whose dropped odd rows and columns would shift the ratio and with
    // it the target size.
    const float ratio = static_cast<float>(image.width()) / static_cast<float>(image.height());
    const int width = cutRows ? size : std::max(1, static_cast<int>(static_cast<float>(size) * ratio));
    const int height = cutRows ? std::max(1, static_cast<int>(static_cast<float>(size) / ratio)) : size;
    if (progressive && image.width() > 2 * width)
        while (image.height() > 2 * height && image.width() > 2 * width)
            image.resize_halfXY();
    // For 300 x 200 to a height of 50 the target is 75 x 50; one halving gives 150 x 100, and this
    // linear step does the rest.
    image.resize(width, height, -100, -100, 3, 0, 0);
    const int length = cutRows ? height : width;
    // A crop of 0, or one no shorter than the scaled side, keeps the whole length.
    if (crop > 0 && crop < length) {
        // An odd surplus leaves its extra line at the end: cutting 75 columns to 40 starts at 35 /
        // 2 = 17 and keeps columns 17 to 56, as the crop's bounds are inclusive.
        const int start = centred ? (length - crop) / 2 : 0;
        if (cutRows)
            image.crop(0, start, width - 1, start + crop - 1, 0);
        else
            image.crop(start, 0, start + crop - 1, height - 1, 0);
    }
    return image;
}

} // namespace

// The cut members scale only what they keep, and give the values of scaling the whole picture and cutting
// it: stretched and shrunk, from a single line, with and without halving, centred or from the start.
TEST(ImageResize, CutsGiveTheValuesOfScalingWholeAndCutting)
{
    struct Case
    {
        int width, height;
        bool cutRows;
        // With cutRows, size is the scaled width and crop counts rows; otherwise size is the
        // scaled height and crop counts columns.
        int size, crop;
        bool centred, progressive;
    };
    const Case cases[] = {
        {1, 300, true, 20, 20, true, true},     {3, 400, true, 20, 20, true, true},
        {400, 3, false, 20, 20, true, true},    {300, 1, false, 7, 5, true, true},
        {2, 50, true, 40, 30, true, false},     {50, 2, false, 40, 30, false, false},
        {300, 200, false, 50, 40, true, true},  {200, 300, true, 50, 40, true, true},
        {300, 200, false, 50, 40, true, false}, {64, 64, true, 16, 10, true, true},
        {97, 61, true, 130, 11, false, false},  {61, 97, false, 130, 11, true, false},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " to " +
                     std::to_string(c.size) + ", cut to " + std::to_string(c.crop));
        auto image = noise(c.width, c.height, 2, seed++);
        // Must come before the resize below, which changes the image in place.
        const ToolkitImage expected = scaledThenCut(*static_cast<ToolkitImage*>(image->getImage()), c.cutRows,
                                                    c.size, c.crop, c.centred, c.progressive);
        if (c.cutRows)
            image->resizeWidthCutHeight(c.size, c.crop, true, c.centred, c.progressive);
        else
            image->resizeHeightCutWidth(c.size, c.crop, true, c.centred, c.progressive);
        ASSERT_EQ(image->getWidth(), static_cast<uint64_t>(expected.width()));
        ASSERT_EQ(image->getHeight(), static_cast<uint64_t>(expected.height()));
        ASSERT_EQ(image->getSpectrum(), 2u);
        float worst = 0.0f;
        for (std::size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::fabs(image->getPixels()[i] - expected.data()[i]));
        // A small tolerance instead of equal bits, since scaling only the kept part may round
        // differently from scaling the whole.
        EXPECT_LE(worst, 1e-3f);
    }
}

// A thumbnail of a thin strip keeps a square of its middle without making the strip's scaled length first,
// which for a 1 x 4000 strip would be 100 x 400000 values.
TEST(ImageResize, ThumbnailsOfThinPicturesCostWhatTheyKeep)
{
    for (const bool upright : {true, false}) {
        SCOPED_TRACE(upright ? "1 x 4000" : "4000 x 1");
        auto image = upright ? MImage::Create(1, 4000, 1, 1) : MImage::Create(4000, 1, 1, 1);
        for (int i = 0; i < 4000; ++i)
            image->getPixels()[i] = static_cast<float>(i) * 255.0f / 3999.0f;
        // Created after the source picture, so that the growth measured is the thumbnail's.
        const PeakMemory peak;
        image->thumbnail(100, 100);
        if (peak.available()) {
            // The full scaled strip would be 40 million floats, about 150 MiB, while the result
            // needs 40 KB.
            EXPECT_LT(peak.growthMiB(), 32);
        }
        ASSERT_EQ(image->getWidth(), 100u);
        ASSERT_EQ(image->getHeight(), 100u);
        // The middle of the strip, around its sample 2000.
        const float* values = image->getPixels();
        // Each sample is stretched over 100 lines, so the 100 lines kept span about one sample
        // around the middle. On the ramp a value tells its position, and the bounds allow two
        // samples either way. The result is square and both directions share the bounds, so the
        // index needs no row or column.
        for (std::size_t i = 0; i < 100 * 100; ++i) {
            EXPECT_GE(values[i], 1998.0f * 255.0f / 3999.0f) << i;
            EXPECT_LE(values[i], 2002.0f * 255.0f / 3999.0f) << i;
        }
    }
}
