// Thumbnails of pictures and of media frames, and the disk cache of the media library's thumbnails.

#include "ImageProcessTestTypes.h"

#include "Core/BandSchedule.h"
#include "Core/File.h"
#include "Core/ThreadPool.h"
#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MImageDocument.h"
#include "ImageProcess/MMediaChannelThumbnail.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/CompactFrame.h"
#include "Media/FrameLevels.h"
#include "Media/MComposedMediaChannels.h"
#include "PeakMemory.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"
#include "Reflection/MContext.h"
#include "Reflection/MIndex.h"
#include "Runtime/MProduct.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

using namespace ImageProcessTest;
using namespace NImage;
using namespace NReflection;

namespace {

// The thumbnail of a picture whose rows hold their own index, so that crops show.
MImage::Shared thumbnailOf(const MImage::Shared& image, uint64_t type, int width, int height, bool preserve,
                           bool centered = true)
{
    const auto thumbnail = MImageThumbnail::Create();
    // An index past the five, as a file may hold it.
    if (type >= MImageThumbnail::resizeTypes().size())
        for (uint64_t i = thumbnail->getResizeType()->getItemCount(); i <= type; ++i)
            thumbnail->getResizeType()->addItem(MString::Create("Other " + std::to_string(i)));
    thumbnail->getWidth()->setValue(width);
    thumbnail->getHeight()->setValue(height);
    thumbnail->getResizeType()->setCurrentIndex(type);
    thumbnail->getPreserveAspectRatio()->setValue(preserve);
    thumbnail->getCenteredCrop()->setValue(centered);
    const auto task = operationTask(thumbnail, image);
    EXPECT_TRUE(thumbnail->execute(task));
    return MImage::Cast(task->getOutputObject());
}

MImage::Shared rows(int width, int height)
{
    auto image = makeImage(width, height, 3, 0.0f);
    auto& pixels = pixelsOf(image);
    cimg_forXYC(pixels, x, y, c) pixels(x, y, 0, c) = static_cast<float>(y);
    return image;
}

} // namespace

TEST(ImageThumbnail, EachResizeTypeGivesItsSize)
{
    struct Case
    {
        const char* name;
        int width, height;
        uint64_t type;
        int a, b;
        bool preserve;
        NCore::Point2D expected;
    };
    const Case cases[] = {
        {"box, aspect kept", 400, 200, 0, 100, 100, true, {100, 50}},
        {"box, stretched", 400, 200, 0, 100, 100, false, {100, 100}},
        {"box without width", 400, 200, 0, 0, 100, false, {1, 100}},
        {"box without width, aspect kept", 400, 200, 0, 0, 100, true, {0, 0}},
        {"cropped height", 400, 400, 1, 100, 60, true, {100, 60}},
        {"crop of no height is skipped", 400, 400, 1, 100, 0, true, {100, 100}},
        {"crop not smaller is skipped", 400, 400, 1, 100, 150, true, {100, 100}},
        {"cropped width", 300, 600, 2, 40, 100, true, {40, 100}},
        {"variable height", 400, 200, 3, 100, 999, true, {100, 50}},
        {"variable width", 400, 200, 4, 999, 50, true, {100, 50}},
        {"no such type", 400, 200, 7, 100, 100, true, {400, 200}},
        {"already that size", 64, 48, 1, 64, 48, true, {64, 48}},
        {"a sliver lying in a box", 4000, 2, 0, 160, 120, true, {160, 1}},
        {"a sliver standing in a box", 1, 4000, 0, 160, 120, true, {1, 120}},
        {"a sliver lying, cropped height", 4000, 2, 1, 100, 60, true, {100, 1}},
        {"a sliver standing, cropped width", 2, 4000, 2, 40, 100, true, {1, 100}},
        {"a sliver lying, variable height", 4000, 2, 3, 100, 999, true, {100, 1}},
        {"a sliver standing, variable width", 2, 4000, 4, 999, 50, true, {1, 50}},
        // A sliver narrower than the fixed side is fitted whole rather than blown up and cropped.
        {"a sliver standing, cropped height", 1, 4000, 1, 48, 48, true, {1, 48}},
        {"a sliver lying, cropped width", 4000, 2, 2, 48, 48, true, {48, 1}},
        {"a sliver lying, cropped height", 4000, 2, 1, 48, 48, true, {48, 1}},
        {"a sliver of the box's length", 1, 48, 1, 48, 48, true, {1, 48}},
    };
    for (const auto& c : cases) {
        const auto result = thumbnailOf(makeImage(c.width, c.height, 3, 10.0f), c.type, c.a, c.b, c.preserve);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(sizeOf(result), c.expected) << c.name;
    }
}

TEST(ImageThumbnail, APictureWithoutSamplesIsLeftAlone)
{
    // Keeping the aspect ratio divides by the sides: an empty buffer must not reach that.
    const auto emptyBuffer = MImage::Create();
    emptyBuffer->setImage(new ToolkitImage());
    const MImage::Shared images[] = {MImage::Create(0, 40, 1, 3), MImage::CreateEmpty(40, 30, 1, 3),
                                     emptyBuffer};
    for (const auto& image : images) {
        const void* buffer = image->getImage();
        const NCore::Point2D before = sizeOf(image);
        MImageThumbnail::resizeToBox(*image, 16, 16, true, true);
        MImageThumbnail::resizeToWidth(*image, 16, 16, true, true, true, true);
        MImageThumbnail::resizeToHeight(*image, 16, 16, true, true, true, true);
        EXPECT_EQ(sizeOf(image), before);
        EXPECT_EQ(image->getImage(), buffer);
    }
}

TEST(ImageThumbnail, CropsRowsAboutTheCentreOrFromTheTop)
{
    // 400 x 400 scaled to 100 x 100, then rows 20 to 79 kept, or rows 0 to 59.
    const auto reference = rows(400, 400);
    ToolkitImage scaled = pixelsOf(reference).get_resize_halfXY().get_resize(100, 100, -100, -100, 3);
    for (const bool centered : {true, false}) {
        const auto result = thumbnailOf(rows(400, 400), 1, 100, 60, true, centered);
        ASSERT_EQ(sizeOf(result), (NCore::Point2D{100, 60}));
        const int top = centered ? 20 : 0;
        for (const int y : {0, 30, 59})
            EXPECT_FLOAT_EQ(pixelsOf(result)(50, y, 0, 0), scaled(50, y + top, 0, 0)) << centered << " " << y;
    }
    // A strip far longer than the thumbnail is cut before it is scaled: the same rows come out.
    const auto strip = thumbnailOf(rows(20, 40000), 1, 10, 10, true, true);
    ASSERT_EQ(sizeOf(strip), (NCore::Point2D{10, 10}));
    EXPECT_NEAR(pixelsOf(strip)(5, 5, 0, 0), 20000.0f, 1200.0f);
}

// A sliver a pixel wide in a square is its whole length a pixel wide, not a block of a few of its rows.
TEST(ImageThumbnail, ASliverIsFittedWholeRatherThanBlownUpAndCropped)
{
    for (const uint64_t type : {1u, 2u}) {
        const auto result = thumbnailOf(rows(1, 4000), type, 48, 48, true);
        ASSERT_EQ(sizeOf(result), (NCore::Point2D{1, 48})) << type;
        EXPECT_LT(pixelsOf(result)(0, 0, 0, 0), 100.0f) << type;
        EXPECT_GT(pixelsOf(result)(0, 47, 0, 0), 3900.0f) << type;
    }
    // Its decoder may leave out as much detail as the fitted thumbnail halves.
    EXPECT_EQ(MImageThumbnail::computeHalvings(1, 48, 48, true, 8, 4000), 2u);
}

TEST(ImageThumbnail, HalvesLargePicturesAsTheToolkitDoesThenResamples)
{
    // The toolkit's own reduction: halve while more than twice the target both ways, then resample. Odd
    // and even sides, and an odd number of halvings (the last made alone, the others two at a time).
    struct Case
    {
        int width, height, box;
    };
    for (const Case& c : {Case{1001, 751, 40}, Case{1280, 963, 40}, Case{997, 1500, 100}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ToolkitImage source(c.width, c.height, 1, 3);
        source.rand(0.0f, 255.0f);
        const auto result = thumbnailOf(imageOf(source), 0, c.box, c.box, true);
        const auto& made = pixelsOf(result);
        ToolkitImage expected(source);
        while (expected.width() > 2 * made.width() && expected.height() > 2 * made.height())
            expected = expected.get_resize_halfXY();
        expected.resize(made.width(), made.height(), -100, -100, 3);
        ASSERT_EQ(std::max(made.width(), made.height()), c.box);
        float most = 0.0f;
        cimg_forXYC(expected, x, y, ch) most =
            std::max(most, std::abs(made(x, y, 0, ch) - expected(x, y, 0, ch)));
        EXPECT_LT(most, 1e-3f);
    }

    // The halvings share their rows out among threads: the same to the bit on one thread and on several,
    // slices and planes alike.
    ToolkitImage slices(803, 411, 2, 4);
    slices.rand(0.0f, 255.0f);
    std::vector<ToolkitImage> made;
    for (const int threads : {1, 8}) {
        NCore::ThreadPool pool(threads);
        const NCore::BandSchedule::Override schedule({&pool, threads, threads == 1 ? 0 : 3});
        made.push_back(pixelsOf(thumbnailOf(imageOf(slices), 0, 50, 50, true)));
    }
    ASSERT_EQ(made[0].size(), made[1].size());
    ASSERT_GT(made[0].size(), 0u);
    EXPECT_EQ(0, std::memcmp(made[0].data(), made[1].data(), made[0].size() * sizeof(float)));

    // 4000 x 3000 into 100 x 100: 100 x 75 after five halvings.
    const auto large = thumbnailOf(makeImage(4000, 3000, 1, 80.0f), 0, 100, 100, true);
    EXPECT_EQ(sizeOf(large), (NCore::Point2D{100, 75}));
    EXPECT_NEAR(pixelsOf(large).max(), 80.0f, 1e-3);
}

// A picture held in its file's 8- or 16-bit samples has the thumbnail its floats have, to the bit, for
// every resize type: halved from rows made floats as the halvings read them, cut first where a long side is
// mostly cut off, resampled whole where no halving is due.
TEST(ImageThumbnail, APictureHeldInItsFilesSamplesHasTheThumbnailOfItsFloats)
{
    struct Case
    {
        int width, height, spectrum;
        bool wide;
        uint64_t type;
        int boxWidth, boxHeight;
    };
    const Case cases[] = {{1001, 751, 3, false, 0, 40, 40}, {1280, 963, 4, true, 0, 100, 100},
                          {997, 1500, 3, false, 1, 60, 30}, {1500, 997, 1, true, 2, 30, 60},
                          {1001, 751, 3, false, 3, 50, 0},  {751, 1001, 2, false, 4, 0, 50},
                          {64, 70001, 1, false, 1, 64, 64}, {70001, 64, 1, true, 2, 64, 64},
                          {120, 90, 3, false, 0, 100, 100}, {2, 4001, 3, false, 1, 48, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " type " +
                     std::to_string(c.type) + (c.wide ? " 16-bit" : " 8-bit"));
        auto image = makeImage(c.width, c.height, c.spectrum, 0.0f);
        auto& pixels = pixelsOf(image);
        uint32_t seed = 12345u + uint32_t(c.width);
        for (float& v : pixels) {
            seed = seed * 1664525u + 1013904223u;
            v = c.wide ? float(seed >> 16) * (255.0f / 65535.0f) : float(seed >> 24);
        }
        const auto samples = NMedia::CompactFrame::pack(*image);
        ASSERT_TRUE(samples);
        ASSERT_EQ(samples->bytes(), pixels.size() * (c.wide ? 2u : 1u));
        const auto fromFloats =
            MImageThumbnail::makeThumbnail(pixels, c.type, c.boxWidth, c.boxHeight, true, true);
        const auto fromSamples =
            MImageThumbnail::makeThumbnail(*samples, c.type, c.boxWidth, c.boxHeight, true, true);
        ASSERT_TRUE(fromFloats);
        ASSERT_TRUE(fromSamples);
        ASSERT_EQ(fromSamples->width(), fromFloats->width());
        ASSERT_EQ(fromSamples->height(), fromFloats->height());
        ASSERT_EQ(fromSamples->spectrum(), fromFloats->spectrum());
        ASSERT_GT(fromFloats->size(), 0u);
        EXPECT_EQ(0,
                  std::memcmp(fromSamples->data(), fromFloats->data(), fromFloats->size() * sizeof(float)));
    }
}

TEST(ImageThumbnail, NeverChangesThePictureItIsGiven)
{
    const auto picture = makeImage(300, 200, 3, 33.0f);
    const void* buffer = picture->getImage();
    const auto result = thumbnailOf(picture, 0, 30, 30, true);
    EXPECT_NE(result, picture);
    EXPECT_EQ(picture->getImage(), buffer);
    EXPECT_EQ(sizeOf(picture), (NCore::Point2D{300, 200}));
    EXPECT_EQ(sizeOf(result), (NCore::Point2D{30, 20}));
    EXPECT_EQ(result->getUnscaledWidth(), 300u);

    // A stop request ends it before anything is made.
    const auto thumbnail = MImageThumbnail::Create();
    const auto task = operationTask(thumbnail, picture);
    ASSERT_TRUE(task->getController()->abort());
    EXPECT_FALSE(thumbnail->execute(task));
}

namespace {

class ThumbnailCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project = ImageProject::Create();
        thumbnail = MMediaChannelThumbnail::Create();
        thumbnail->getWidth()->setValue(16);
        thumbnail->getHeight()->setValue(16);
        cacheDir = thumbnail->getCacheDir();
        ASSERT_FALSE(cacheDir.empty());
        std::filesystem::remove_all(cacheDir);
        ASSERT_FALSE(thumbnail->getCacheDir().empty()) << "made again when missing";
    }
    void TearDown() override { std::filesystem::remove_all(cacheDir); }

    NMedia::MMediaChannel::Shared fileChannel(const std::string& name, unsigned value)
    {
        const std::string path = folder / name;
        EXPECT_TRUE(writePicture(path, 64, 32, value));
        const auto media = project.library->addMediaFile(path, "MImageFileMedia");
        EXPECT_TRUE(media);
        return media ? media->getChannel(0) : nullptr;
    }
    // The thumbnail the operation hands out for the frame of the channel.
    MImage::Shared run(const NMedia::MMediaChannel::Shared& channel, uint64_t frame = 0)
    {
        auto context = NProcess::MOperationContext::Create(thumbnail, nullptr, nullptr, nullptr);
        context->addContextItem(channel);
        context->addContextItem(MIndex::Create(frame));
        auto task = NProcess::MOperationTask::Create(thumbnail, NProcess::MTaskController::Create(), context,
                                                     nullptr, std::string());
        EXPECT_TRUE(thumbnail->execute(task));
        return MImage::Cast(task->getOutputObject());
    }
    std::vector<std::string> cacheFiles(const char* extension = ".png") const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(cacheDir))
            if (entry.path().extension() == extension)
                names.push_back(entry.path().filename().string());
        return names;
    }
    // Puts a picture of one value where the cache keeps the channel's thumbnail, to tell a cached
    // answer from a new one.
    void plant(unsigned value)
    {
        const auto files = cacheFiles();
        ASSERT_EQ(files.size(), 1u);
        ASSERT_TRUE(writePicture(cacheDir + files[0], 16, 8, value));
    }

    ZavrekTest::ScratchFolder folder;
    ImageProject project;
    MMediaChannelThumbnail::Shared thumbnail;
    std::string cacheDir;
};

} // namespace

TEST_F(ThumbnailCache, LiesInTheProductsOwnCacheFolder)
{
    EXPECT_TRUE(NCore::File::isAbsolute(cacheDir));
    EXPECT_EQ(cacheDir, thumbnail->getProduct()->getProductUserCacheDir() + "Thumbnails/");
    EXPECT_EQ(cacheDir.rfind(scratchRoot(), 0), 0u) << cacheDir;
    // The texts the parameters store, in order: a switch left at its default stores none.
    EXPECT_EQ(thumbnail->computeCacheKey(), "16_16_0__");
    thumbnail->getResizeType()->setCurrentIndex(2);
    thumbnail->getCenteredCrop()->setValue(false);
    const std::string changed = thumbnail->computeCacheKey();
    EXPECT_EQ(changed.rfind("16_16_2_", 0), 0u) << changed;
    EXPECT_NE(changed, "16_16_2__");
    thumbnail->setCenteredCrop(nullptr);
    thumbnail->setPreserveAspectRatio(nullptr);
    EXPECT_EQ(thumbnail->computeCacheKey(), "16_16_2__");
}

TEST_F(ThumbnailCache, AnswersFromDiskUntilTheFileChanges)
{
    const auto channel = fileChannel("beach.png", 100);
    const auto first = run(channel);
    ASSERT_TRUE(first);
    EXPECT_EQ(sizeOf(first), (NCore::Point2D{16, 8}));
    EXPECT_EQ(cacheFiles().size(), 1u);
    EXPECT_EQ(cacheFiles(".qob").size(), 1u) << "the picture's description";

    plant(7);
    EXPECT_NEAR(pixelsOf(run(channel)).max(), 7.0f, 0.5f) << "from the cache";

    // Without the cache the thumbnail is made anew, and written all the same.
    thumbnail->setUseCacheValue(false);
    EXPECT_NEAR(pixelsOf(run(channel)).max(), 100.0f, 0.5f);
    thumbnail->setUseCacheValue(true);
    EXPECT_NEAR(pixelsOf(run(channel)).max(), 100.0f, 0.5f);

    // A file written again (another size) is another entry.
    plant(7);
    const std::string path = folder / "beach.png";
    ASSERT_TRUE(writePicture(path, 64, 40, 200));
    EXPECT_NEAR(pixelsOf(run(channel)).max(), 200.0f, 0.5f);
    EXPECT_EQ(cacheFiles().size(), 2u);
}

// A picture file's thumbnail is made from the frame its media's levels keep for a canvas, without a decode
// of its own; a frame it decodes itself is not kept there for it once it is made.
TEST_F(ThumbnailCache, APictureFileSharesTheFrameItsLevelsKeepAndKeepsNoneForItself)
{
    thumbnail->setUseCacheValue(false);
    const auto channel = fileChannel("harbour.png", 90);
    ASSERT_TRUE(channel);
    const auto media = channel->getMedia();
    NMedia::FrameLevels::Request request;
    request.version = NMedia::FrameLevels::fileVersion(folder / "harbour.png");
    const auto decodes = [] { return NMedia::DecodedImage::tally().pictures; };
    uint64_t before = decodes();
    EXPECT_NEAR(pixelsOf(run(channel)).max(), 90.0f, 0.5f);
    EXPECT_EQ(decodes(), before + 1);
    EXPECT_FALSE(media->getFrameLevels().frameIfKept(request)) << "kept for the thumbnail alone";

    request.scale = 0.5;
    ASSERT_TRUE(media->getFrameLevels().picture(*media, request));
    before = decodes();
    EXPECT_NEAR(pixelsOf(run(channel)).max(), 90.0f, 0.5f);
    EXPECT_EQ(decodes(), before) << "decoded beside the frame kept";
    EXPECT_TRUE(media->getFrameLevels().frameIfKept(request)) << "the canvas's frame let go of";
}

// A picture file's thumbnail made after the canvas's picture let the frame's floats go into the file's
// samples is made from those samples: to the bit the thumbnail of its floats, without a decode and without
// making the floats whole again (as many bytes as the whole decode).
TEST_F(ThumbnailCache, APictureHeldInItsSamplesHasItsThumbnailMadeFromThemAlone)
{
    thumbnail->setUseCacheValue(false);
    thumbnail->getWidth()->setValue(100);
    thumbnail->getHeight()->setValue(100);
    const unsigned width = 2400;
    const unsigned height = 1600;
    const std::string path = folder / "estuary.png";
    ASSERT_TRUE(ZavrekTest::writePng(path, width, height, 3, [](unsigned x, unsigned y, unsigned c) {
        return (x * 7u + y * 3u + c * 50u + ((x / 17 + y / 13) % 2) * 60u) % 256u;
    }));
    const auto media = project.library->addMediaFile(path, "MImageFileMedia");
    ASSERT_TRUE(media);
    NMedia::FrameLevels::Request request;
    request.version = NMedia::FrameLevels::fileVersion(path);
    request.scale = 0.24;
    ASSERT_TRUE(media->getFrameLevels().picture(*media, request)) << "the canvas's picture";
    ASSERT_TRUE(media->getFrameLevels().samplesIfKept(request));
    const auto decodes = [] { return NMedia::DecodedImage::tally().pictures; };
    const uint64_t before = decodes();
    const ZavrekTest::PeakMemory peak;
    const auto made = run(media->getChannel(0));
    const long growth = peak.growthMiB();
    ASSERT_TRUE(made);
    EXPECT_EQ(decodes(), before);
    auto full = MImage::Create();
    ASSERT_TRUE(full->load(path, 0));
    const auto expected = MImageThumbnail::makeThumbnail(pixelsOf(full), 0, 100, 100, true, true);
    ASSERT_TRUE(expected);
    ASSERT_EQ(pixelsOf(made).size(), expected->size());
    EXPECT_EQ(0, std::memcmp(pixelsOf(made).data(), expected->data(), expected->size() * sizeof(float)));
    const long floatsMiB = long(uint64_t(width) * height * 3 * sizeof(float) >> 20);
    if (peak.available()) {
        EXPECT_LT(growth, floatsMiB / 2) << "of " << floatsMiB << " MiB of floats";
    }
}

TEST_F(ThumbnailCache, EachFrameHasItsOwnEntry)
{
    std::filesystem::create_directories(folder / "shots");
    ASSERT_TRUE(writePicture(folder / "shots/a.png", 40, 40, 50));
    ASSERT_TRUE(writePicture(folder / "shots/b.png", 40, 30, 150));
    const auto media = project.library->addMediaFile(folder / "shots", "MImageDirMedia");
    ASSERT_TRUE(media);
    const auto channel = media->getChannel(0);
    EXPECT_NEAR(pixelsOf(run(channel, 0)).max(), 50.0f, 0.5f);
    EXPECT_NEAR(pixelsOf(run(channel, 1)).max(), 150.0f, 0.5f);
    EXPECT_EQ(cacheFiles().size(), 2u);
    EXPECT_NE(MMediaChannelThumbnail::computeContentVersion(channel, 0),
              MMediaChannelThumbnail::computeContentVersion(channel, 1));
}

TEST_F(ThumbnailCache, JpegFilesAreDecodedReducedWithinTheHalvingsTolerance)
{
    const std::string path = folder / "dunes.jpg";
    ASSERT_TRUE(ZavrekTest::writeJpeg(
        path, 1600, 1200, ZavrekTest::JpegColours::Rgb, [](unsigned x, unsigned y, unsigned c) {
            return unsigned(128.0 + 90.0 * std::sin(x / 23.0 + c) * std::cos(y / 31.0));
        }));
    const auto media = project.library->addMediaFile(path, "MImageFileMedia");
    ASSERT_TRUE(media);
    auto full = MImage::Create();
    ASSERT_TRUE(full->load(path, 0));
    thumbnail->setUseCacheValue(false);
    // Against the average of the source pixels that each thumbnail pixel covers, the picture decoded
    // reduced is no further off than the halvings it stands for: each halving takes the smoothed odd
    // sample, half a pixel off the centre. One halving, and the three the decoder can take over.
    struct Case
    {
        uint64_t type;
        int width, height;
        int scaledWidth, scaledHeight, top;
    };
    const Case cases[] = {{0, 500, 500, 500, 375, 0},
                          {0, 100, 100, 100, 75, 0},
                          {1, 120, 40, 120, 90, 25},
                          {4, 0, 70, 93, 70, 0}};
    for (const auto& c : cases) {
        thumbnail->getResizeType()->setCurrentIndex(c.type);
        thumbnail->getWidth()->setValue(c.width);
        thumbnail->getHeight()->setValue(c.height);
        const auto reduced = run(media->getChannel(0));
        ASSERT_TRUE(reduced);
        const auto halved =
            MImageThumbnail::makeThumbnail(pixelsOf(full), c.type, c.width, c.height, true, true);
        ASSERT_TRUE(halved);
        const auto& result = pixelsOf(reduced);
        const auto average = pixelsOf(full)
                                 .get_resize(c.scaledWidth, c.scaledHeight, -100, -100, 2)
                                 .get_crop(0, c.top, result.width() - 1, c.top + result.height() - 1);
        ASSERT_EQ(result.width(), halved->width()) << c.type << " " << c.width;
        ASSERT_EQ(result.height(), halved->height()) << c.type << " " << c.width;
        const double reducedError = (result - average).abs().mean();
        const double halvedError = (*halved - average).abs().mean();
        EXPECT_LE(reducedError, halvedError + 0.5) << c.type << " " << c.width << " " << halvedError;
        EXPECT_EQ(reduced->getUnscaledWidth(), 1600u);
        EXPECT_EQ(reduced->getUnscaledHeight(), 1200u);
    }

    // An open medium shows the picture it holds, which may not be the file's.
    ASSERT_TRUE(media->open(NMedia::Media_OpenWrite));
    ASSERT_TRUE(media->setFrame(0, 0, makeImage(1600, 1200, 3, 30.0f)));
    EXPECT_NEAR(pixelsOf(run(media->getChannel(0))).max(), 30.0f, 0.5f);
}

TEST_F(ThumbnailCache, NothingIsCachedForAProjectNeverSaved)
{
    const auto document = MImageDocument::Create();
    ASSERT_TRUE(document->initializeCanvas(32, 32));
    project.assembly->addDocument(document);
    const auto unsaved = NMedia::MDocumentMediaChannel::Create(document);
    EXPECT_TRUE(unsaved->getContentVersion().empty());
    ASSERT_TRUE(run(unsaved));
    EXPECT_TRUE(cacheFiles().empty());

    // Saved: its file tells the version; changed since, the document's changes do too.
    const std::string file = folder / "trip.qpr";
    ASSERT_TRUE(ZavrekTest::writeBytes(file, "project"));
    project.model->setPathValue(file);
    project.model->setModifiedValue(false);
    const std::string saved = NMedia::MDocumentMediaChannel::Create(document)->getContentVersion();
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(NMedia::MDocumentMediaChannel::Create(document)->getContentVersion(), saved);
    project.model->setModifiedValue(true);
    const std::string changed = NMedia::MDocumentMediaChannel::Create(document)->getContentVersion();
    document->setNameValue("Renamed");
    const std::string later = NMedia::MDocumentMediaChannel::Create(document)->getContentVersion();
    EXPECT_NE(changed, saved);
    EXPECT_NE(later, changed);
    ASSERT_TRUE(run(NMedia::MDocumentMediaChannel::Create(document)));
    EXPECT_EQ(cacheFiles().size(), 1u);
}

TEST_F(ThumbnailCache, TrimmingDeletesOnlyTheOldestOfItsOwnFiles)
{
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(10);
    std::vector<std::string> own;
    for (int i = 0; i < 6; ++i) {
        std::string name(32, '0');
        name[31] = static_cast<char>('a' + i);
        own.push_back(name);
        ASSERT_TRUE(ZavrekTest::writeBytes(cacheDir + name + ".png", "x"));
        std::filesystem::last_write_time(cacheDir + name + ".png", old + std::chrono::minutes(i));
    }
    ASSERT_TRUE(ZavrekTest::writeBytes(cacheDir + own[0] + ".qob", "d"));
    std::filesystem::last_write_time(cacheDir + own[0] + ".qob", old + std::chrono::seconds(30));
    const std::vector<std::string> foreign = {"notes.txt", "ABCDEF0123456789ABCDEF0123456789.png",
                                              "0123456789abcdef0123456789abcde.png", "x.qob"};
    for (const auto& name : foreign) {
        ASSERT_TRUE(ZavrekTest::writeBytes(cacheDir + name, "keep"));
        std::filesystem::last_write_time(cacheDir + name, old - std::chrono::hours(1));
    }
    ASSERT_TRUE(thumbnail->trimCache(3));
    for (const auto& name : foreign)
        EXPECT_TRUE(NCore::File::isFile(cacheDir + name)) << name;
    // Seven of its files, three kept: the oldest pictures go, the first with its description.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(NCore::File::isFile(cacheDir + own[i] + ".png"), i >= 3) << i;
    EXPECT_FALSE(NCore::File::isFile(cacheDir + own[0] + ".qob"));
    EXPECT_TRUE(MMediaChannelThumbnail::isCacheFileName(own[1] + ".qob"));
    EXPECT_FALSE(MMediaChannelThumbnail::isCacheFileName(own[1] + ".png.bak"));
}

TEST_F(ThumbnailCache, WritesPastTwoThousandTrimTheFolder)
{
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(10);
    char name[33] = {};
    for (int i = 0; i < 1005; ++i) {
        std::snprintf(name, sizeof name, "%032x", i);
        const std::string path = cacheDir + name + ".png";
        ASSERT_TRUE(ZavrekTest::writeBytes(path, "x"));
        std::filesystem::last_write_time(path, old + std::chrono::seconds(i));
    }
    // Writes count whether they succeed or not; a write without picture is the cheapest.
    for (uint64_t i = 0; i <= MMediaChannelThumbnail::WritesBeforeTrim; ++i)
        (void)thumbnail->writeCache("id", "key", nullptr, std::string());
    const auto kept = cacheFiles();
    EXPECT_EQ(kept.size(), MMediaChannelThumbnail::KeptFiles);
    std::snprintf(name, sizeof name, "%032x", 4);
    EXPECT_FALSE(NCore::File::isFile(cacheDir + name + ".png"));
    std::snprintf(name, sizeof name, "%032x", 5);
    EXPECT_TRUE(NCore::File::isFile(cacheDir + name + ".png"));
}

TEST(ThumbnailScale, FollowsTheCanvasWidth)
{
    const auto thumbnail = MMediaChannelThumbnail::Create();
    thumbnail->getWidth()->setValue(100);
    EXPECT_FLOAT_EQ(thumbnail->computeFrameScale(MImageCanvas::Create(4000, 3000, 1, 4)->getChannel(0)),
                    0.025f);
    EXPECT_FLOAT_EQ(thumbnail->computeFrameScale(MImageCanvas::Create(50, 40, 1, 4)->getChannel(0)), 2.0f);
    EXPECT_FLOAT_EQ(thumbnail->computeFrameScale(nullptr), 1.0f);
}
