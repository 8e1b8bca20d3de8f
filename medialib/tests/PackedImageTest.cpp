// An image packed into its file's samples and written later: the same file as a save writes, whether or not
// the image is still there, and the refusals of a save.

#include "Media/PackedImage.h"
#include "Core/BandSchedule.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// Fractions, values past both ends of the range and partial alpha, in every channel and slice.
MImage::Shared picture(int width, int height, unsigned depth, unsigned spectrum)
{
    auto image = MImage::Create(width, height, depth, spectrum);
    float* values = image->getPixels();
    const std::size_t count = static_cast<std::size_t>(width) * height * depth * spectrum;
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<float>((i * 37) % 300) - 20.0f + 0.37f * static_cast<float>(i % 3);
    return image;
}

} // namespace

// Every writer that writes rows gets the rows packed beforehand and writes the file a save writes, to the
// byte, with the image gone by then; the GIF writer, which maps the pixels themselves, keeps the image.
TEST(PackedImage, WritesTheFileASaveWritesWithoutTheImage)
{
    ScratchFolder folder;
    struct Case
    {
        const char* extension;
        unsigned depth;
        unsigned spectrum;
        ImageBitDepthEnum bits;
    };
    const Case cases[] = {
        {".jpg", 1, 3, Bits8}, {".jpg", 1, 4, Bits8},  {".jpg", 1, 1, Bits8},  {".png", 1, 4, Bits16},
        {".png", 1, 2, Bits8}, {".png", 1, 3, Bits8},  {".tif", 3, 4, Bits16}, {".tif", 1, 3, Bits8},
        {".bmp", 1, 4, Bits8}, {".ppm", 1, 4, Bits16}, {".gif", 1, 3, Bits8},  {".GIF", 1, 4, Bits8},
    };
    // Bands of a few rows on a pool of its own: the rows of every band land where one thread puts them.
    NCore::ThreadPool pool(4);
    const NCore::BandSchedule::Override schedule({&pool, 4, 3});
    PackedImage packed;
    for (const auto& c : cases) {
        const std::string name =
            std::to_string(c.depth) + "x" + std::to_string(c.spectrum) + "-" + std::to_string(int(c.bits));
        SCOPED_TRACE(std::string(c.extension) + " " + name);
        auto image = picture(61, 47, c.depth, c.spectrum);
        const std::string saved = folder / ("saved-" + name + c.extension);
        const std::string written = folder / ("packed-" + name + c.extension);
        ASSERT_TRUE(image->save(saved, c.bits)) << image->messages().errorText();
        ASSERT_TRUE(packed.pack(image, written, c.bits)) << packed.messages().errorText();
        EXPECT_TRUE(packed.isPacked());
        const bool keepsImage = std::string(c.extension) == ".gif" || std::string(c.extension) == ".GIF";
        EXPECT_EQ(image.use_count(), keepsImage ? 2 : 1);
        image.reset();
        ASSERT_TRUE(packed.write(written)) << packed.messages().errorText();
        EXPECT_FALSE(packed.isPacked());
        EXPECT_EQ(readBytes(written), readBytes(saved));
    }
}

// A picture packed band by band as its rows are made writes the file its whole pack writes, and counts as
// packed only once every row is; bands that do not fit, and formats whose writers read the pixels
// themselves, are refused.
TEST(PackedImage, RowsPackedBandByBandWriteTheFileOfTheWholePicture)
{
    ScratchFolder folder;
    struct Case
    {
        const char* extension;
        unsigned spectrum;
        ImageBitDepthEnum bits;
        int width, height, bandRows;
    };
    const Case cases[] = {
        {".tif", 4, Bits16, 61, 47, 10},
        {".tif", 3, Bits8, 47, 61, 1},
        {".png", 4, Bits8, 61, 47, 47},
        {".jpg", 3, Bits8, 1, 90, 7},
        {".bmp", 4, Bits8, 90, 1, 1},
        {".ppm", 2, Bits16, 33, 20, 6},
        // Large enough for the JPEG writer's bands of rows, which it encodes as their rows are packed:
        // bands of rows that end inside its bands and on their edges, and all rows at once.
        {".jpg", 3, Bits8, 1024, 1300, 200},
        {".jpg", 4, Bits8, 1024, 1024, 256},
        {".jpg", 1, Bits8, 2001, 700, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        auto image = picture(c.width, c.height, 1, c.spectrum);
        const std::string whole = folder / (std::string("whole-") + std::to_string(c.width) + c.extension);
        const std::string banded = folder / (std::string("banded-") + std::to_string(c.width) + c.extension);
        ASSERT_TRUE(image->save(whole, c.bits)) << image->messages().errorText();
        ASSERT_TRUE(PackedImage::rowsPackFor(banded));
        PackedImage packed;
        ASSERT_TRUE(packed.begin(uint32_t(c.width), uint32_t(c.height), c.spectrum, banded, c.bits))
            << packed.messages().errorText();
        const auto& pixels = *static_cast<const ToolkitImage*>(image->getImage());
        for (int first = 0; first < c.height; first += c.bandRows) {
            EXPECT_FALSE(packed.isPacked());
            const int last = std::min(c.height, first + c.bandRows);
            void* rows = new ToolkitImage(pixels.get_rows(first, last - 1));
            const auto band = MImage::Create(rows);
            ASSERT_TRUE(packed.packRows(*band, uint32_t(first))) << packed.messages().errorText();
        }
        EXPECT_TRUE(packed.isPacked());
        ASSERT_TRUE(packed.write(banded)) << packed.messages().errorText();
        EXPECT_EQ(readBytes(banded), readBytes(whole));
    }
    // A picture whose rows stop coming is let go of, the encoding ahead of its file with it.
    {
        PackedImage abandoned;
        ASSERT_TRUE(abandoned.begin(1024, 1300, 3, folder / "abandoned.jpg", Bits8));
        void* rows = new ToolkitImage(1024, 600, 1, 3, 50.0f);
        ASSERT_TRUE(abandoned.packRows(*MImage::Create(rows), 0));
        EXPECT_FALSE(abandoned.write(folder / "abandoned.jpg"));
        EXPECT_FALSE(std::filesystem::exists(folder / "abandoned.jpg"));
        ASSERT_TRUE(abandoned.begin(1024, 1300, 3, folder / "abandoned.jpg", Bits8));
        rows = new ToolkitImage(1024, 600, 1, 3, 50.0f);
        ASSERT_TRUE(abandoned.packRows(*MImage::Create(rows), 0));
    }
    PackedImage packed;
    ASSERT_TRUE(packed.begin(20, 10, 3, folder / "refused.tif", Bits8));
    const auto wide = MImage::Create(21, 2, 1, 3);
    EXPECT_FALSE(packed.packRows(*wide, 0)) << "a band wider than the picture";
    const auto low = MImage::Create(20, 2, 1, 3);
    EXPECT_FALSE(packed.packRows(*low, 9)) << "a band below the picture's last row";
    const auto grey = MImage::Create(20, 2, 1, 1);
    EXPECT_FALSE(packed.packRows(*grey, 0)) << "a band of other channels";
    EXPECT_FALSE(packed.isPacked());
    EXPECT_FALSE(packed.write(folder / "refused.tif"));
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.tif"));
    EXPECT_FALSE(PackedImage::rowsPackFor(folder / "picture.gif"));
}

// The buffer of one picture serves the next one that fits, and a larger one gets a larger buffer.
TEST(PackedImage, KeepsItsBufferForThePicturesThatFit)
{
    ScratchFolder folder;
    PackedImage packed;
    ASSERT_TRUE(packed.pack(picture(40, 30, 1, 4), folder / "a.png", Bits16));
    const std::size_t first = packed.capacity();
    EXPECT_EQ(first, 40u * 30u * 4u * 2u);
    ASSERT_TRUE(packed.write(folder / "a.png"));
    EXPECT_EQ(packed.capacity(), first);
    ASSERT_TRUE(packed.pack(picture(20, 10, 1, 3), folder / "b.jpg", Bits8));
    EXPECT_EQ(packed.capacity(), first);
    packed.clear();
    ASSERT_TRUE(packed.pack(picture(80, 30, 1, 4), folder / "c.png", Bits16));
    EXPECT_EQ(packed.capacity(), 2 * first);
}

// What a save refuses is refused when packing, with the reason, and a refused or cleared picture writes
// nothing; a write that fails says why.
TEST(PackedImage, RefusalsAndFailuresWriteNothing)
{
    ScratchFolder folder;
    PackedImage packed;
    const auto image = picture(8, 6, 1, 3);
    EXPECT_FALSE(packed.pack(nullptr, folder / "none.png", Bits8));
    EXPECT_FALSE(packed.pack(MImage::Create(), folder / "empty.png", Bits8));
    EXPECT_NE(packed.messages().errorText().find("empty"), std::string::npos);
    EXPECT_FALSE(packed.pack(image, folder / "a.webp", Bits8));
    EXPECT_NE(packed.messages().errorText().find("a.webp"), std::string::npos);
    EXPECT_FALSE(packed.pack(picture(2, 2, 1, 5), folder / "five.png", Bits8));
    EXPECT_FALSE(packed.isPacked());
    EXPECT_FALSE(packed.write(folder / "a.png"));
    EXPECT_FALSE(packed.messages().errorText().empty());

    ASSERT_TRUE(packed.pack(image, folder / "b.png", Bits8));
    packed.clear();
    EXPECT_FALSE(packed.write(folder / "b.png"));

    ASSERT_TRUE(packed.pack(image, folder / "missing/c.png", Bits8));
    EXPECT_FALSE(packed.write(folder / "missing/c.png"));
    EXPECT_NE(packed.messages().errorText().find("missing/c.png"), std::string::npos);

    EXPECT_FALSE(std::filesystem::exists(folder / "none.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.png"));
}
