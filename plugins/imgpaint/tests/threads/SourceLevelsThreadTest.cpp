// Workers drawing one picture at once at several scales, as the canvas, the composition view's thumbnails
// and an export do: every preview reads the levels its media keeps, none of them is decoded twice, and
// each picture comes out as it does when drawn alone afterwards.

#include "PaintTestSupport.h"

#include "Core/BandSchedule.h"
#include "ImageModel/MImageFileMedia.h"
#include "ImagePaint/OImageFileObject.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/RowStrips.h"
#include "Media/FrameLevels.h"
#include "Media/PictureScaling.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperationContext.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using namespace NImage;
using namespace PaintTest;

namespace {

MImage::Shared drawn(const NProcess::MOperation::Shared& object, float scale, bool preview)
{
    const auto frame = makeImage(static_cast<int>(480 * scale), static_cast<int>(320 * scale), 4, 0.0f);
    ImageOperationTest::TaskSettings settings;
    settings.preview = preview;
    settings.frameScale = scale;
    EXPECT_TRUE(ImageOperationTest::operationTask(object, frame, settings)->execute());
    return frame;
}

} // namespace

TEST(SourceLevels, WorkersAtSeveralScalesShareOneDecodeOfEachLevel)
{
    (void)MImageFileMedia::Class();
    const std::string path = scratchPath("levels-threads.jpg");
    ASSERT_TRUE(
        ZavrekTest::writeJpeg(path, 480, 320, ZavrekTest::JpegColours::Rgb,
                              [](unsigned x, unsigned y, unsigned c) { return (x + 3 * y + 90 * c) % 256; }));
    const auto object = placed<OImageFileObject>(240, 160, 480, 320);
    object->getImageFile()->setValue(path);
    object->getResize()->setValue("Stretch");
    // The media is the project's, as a media library would hold it; every worker draws a copy of the
    // object, as the renderers draw snapshots, linked to that one media.
    const auto media = object->makeDrawingMedia(path, OImageFileObject::MediaTypeName);
    ASSERT_TRUE(media);
    object->setMedia(media);

    const float scales[] = {0.25f, 0.5f, 0.2f, 0.3f};
    constexpr int rounds = 6;
    const auto before = NMedia::DecodedImage::tally();
    std::vector<std::vector<MImage::Shared>> previews(4);
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < previews.size(); ++w)
        workers.emplace_back([&, w] {
            const auto copy = std::dynamic_pointer_cast<NProcess::MOperation>(object->duplicate(true));
            for (int round = 0; round < rounds; ++round)
                previews[w].push_back(drawn(copy, scales[(w + round) % 4], true));
        });
    // An export decodes for itself every time, beside the previews.
    std::thread exporter([&] {
        const auto copy = std::dynamic_pointer_cast<NProcess::MOperation>(object->duplicate(true));
        for (int round = 0; round < 2; ++round)
            EXPECT_TRUE(drawn(copy, 0.25f, false));
    });
    for (auto& worker : workers)
        worker.join();
    exporter.join();
    const auto after = NMedia::DecodedImage::tally();
    // The previews decode a half and a quarter at most once each, never the whole picture; the export
    // decodes the whole picture twice.
    EXPECT_LE(after.pixels - before.pixels, 2 * 480 * 320 + 240 * 160 + 120 * 80);
    EXPECT_GE(after.pixels - before.pixels, 2 * 480 * 320 + 240 * 160);
    EXPECT_LE(after.pictures - before.pictures, 4u);

    for (std::size_t w = 0; w < previews.size(); ++w)
        for (int round = 0; round < rounds; ++round) {
            const float scale = scales[(w + round) % 4];
            EXPECT_EQ(pixelsOf(previews[w][static_cast<std::size_t>(round)]),
                      pixelsOf(drawn(object, scale, true)))
                << "worker " << w << " at " << scale;
        }
    EXPECT_EQ(NMedia::DecodedImage::tally().pictures, after.pictures) << "all drawn from the levels kept";
}

// The canvas reads a photograph ahead on a thread of its own while its view is set up: whether the read is
// done before the preview draws or under way while it does, the picture is decoded once, at the reduction
// the preview needs, and drawn as it is without the read-ahead.
TEST(SourceLevels, AReadAheadAndThePreviewShareOneDecode)
{
    (void)MImageFileMedia::Class();
    const auto photo = [](unsigned x, unsigned y, unsigned c) {
        return (5 * x + y + 70 * c + (x ^ y) % 7) % 256;
    };
    struct Case
    {
        const char* name;
        float scale;
        bool together;
        uint64_t decoded;
    };
    const Case cases[] = {
        {"read, then drawn at 0.4", 0.4f, false, 240 * 160},
        {"drawn at 0.4 while read", 0.4f, true, 240 * 160},
        {"read, then drawn at a quarter", 0.25f, false, 120 * 80},
        {"drawn at full size while read", 1.0f, true, 480 * 320},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layer = [&](const std::string& name, NMedia::MMediaFile::Shared& media) {
            const std::string path = scratchPath(name);
            EXPECT_TRUE(ZavrekTest::writeJpeg(path, 480, 320, ZavrekTest::JpegColours::Rgb, photo));
            const auto object = placed<OImageFileObject>(240, 160, 480, 320);
            object->getImageFile()->setValue(path);
            object->getResize()->setValue("Stretch");
            media = object->makeDrawingMedia(path, OImageFileObject::MediaTypeName);
            object->setMedia(media);
            return object;
        };
        ++number;
        NMedia::MMediaFile::Shared media;
        NMedia::MMediaFile::Shared plainMedia;
        const auto object = layer("ahead-" + std::to_string(number) + ".jpg", media);
        const auto plain = layer("ahead-plain-" + std::to_string(number) + ".jpg", plainMedia);
        ASSERT_TRUE(media && plainMedia);

        const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
        context->setIsPreviewValue(true);
        context->setFrameScaleValue(c.scale);
        const auto before = NMedia::DecodedImage::tally();
        const auto read = object->readAhead(context);
        ASSERT_TRUE(read);
        MImage::Shared picture;
        std::thread reader(read);
        if (!c.together)
            reader.join();
        picture =
            drawn(std::dynamic_pointer_cast<NProcess::MOperation>(object->duplicate(true)), c.scale, true);
        if (c.together)
            reader.join();
        const auto after = NMedia::DecodedImage::tally();
        EXPECT_EQ(after.pictures - before.pictures, 1u);
        EXPECT_EQ(after.pixels - before.pixels, c.decoded);
        EXPECT_EQ(pixelsOf(picture), pixelsOf(drawn(plain, c.scale, true)));
    }

    // A final render decodes for itself: nothing is read ahead for it. Nor is anything read for a media let
    // go of before the read begins.
    NMedia::MMediaFile::Shared media;
    const std::string path = scratchPath("ahead-gone.jpg");
    ASSERT_TRUE(ZavrekTest::writeJpeg(path, 480, 320, ZavrekTest::JpegColours::Rgb, photo));
    const auto object = placed<OImageFileObject>(240, 160, 480, 320);
    object->getImageFile()->setValue(path);
    media = object->makeDrawingMedia(path, OImageFileObject::MediaTypeName);
    object->setMedia(media);
    const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
    context->setFrameScaleValue(0.5f);
    context->setIsPreviewValue(false);
    EXPECT_FALSE(object->readAhead(context));
    context->setIsPreviewValue(true);
    const auto read = object->readAhead(context);
    ASSERT_TRUE(read);
    media.reset();
    const auto before = NMedia::DecodedImage::tally();
    std::thread(read).join();
    EXPECT_EQ(NMedia::DecodedImage::tally().pictures, before.pictures);
}

// A photograph's first picture on the canvas is resampled from the level being decoded while its rows
// arrive: the picture is the level's resampling after the decode, whatever the picture's shape and colours,
// a damaged or cut file, and the threads; a picture turned by its Exif data, or made by halvings beyond the
// decoder's, is resampled afterwards.
TEST(SourceLevels, APictureResampledWhileItsLevelIsDecodedIsTheLevelsResampling)
{
    (void)MImageFileMedia::Class();
    const auto photo = [](unsigned x, unsigned y, unsigned c) {
        return (3 * x + 7 * y + 80 * c + (x * y) % 13 + (x ^ (y / 3)) % 11) % 256;
    };
    struct Case
    {
        const char* name;
        unsigned width;
        unsigned height;
        ZavrekTest::JpegColours colours;
        ZavrekTest::JpegOptions options;
        // The share of the file's bytes kept; 1 for the whole file.
        double kept;
        float scale;
        bool alongTheDecode;
    };
    ZavrekTest::JpegOptions plain;
    ZavrekTest::JpegOptions restarts;
    restarts.restartInterval = 7;
    ZavrekTest::JpegOptions progressive;
    progressive.progressive = true;
    ZavrekTest::JpegOptions turned;
    turned.app1 = ZavrekTest::exifOrientationSegment(6);
    ZavrekTest::JpegOptions mirrored;
    mirrored.app1 = ZavrekTest::exifOrientationSegment(2);
    using ZavrekTest::JpegColours;
    const Case cases[] = {
        {"landscape at 0.4", 1200, 800, JpegColours::Rgb, plain, 1.0, 0.4f, true},
        {"portrait at 0.4", 800, 1200, JpegColours::Rgb, plain, 1.0, 0.4f, true},
        {"grey at 0.3", 1000, 750, JpegColours::Grey, plain, 1.0, 0.3f, true},
        {"CMYK at 0.4", 600, 900, JpegColours::AdobeCmyk, plain, 1.0, 0.4f, true},
        {"five pixels wide", 5, 1500, JpegColours::Rgb, plain, 1.0, 0.4f, true},
        {"five pixels high", 1500, 5, JpegColours::Rgb, plain, 1.0, 0.4f, true},
        {"restart markers", 1200, 800, JpegColours::Rgb, restarts, 1.0, 0.4f, true},
        {"progressive", 1000, 700, JpegColours::Rgb, progressive, 1.0, 0.4f, true},
        {"cut short", 1200, 800, JpegColours::Rgb, plain, 0.55, 0.4f, true},
        {"mirrored", 1200, 800, JpegColours::Rgb, mirrored, 1.0, 0.4f, true},
        {"at 0.2 from a quarter", 1200, 800, JpegColours::Rgb, plain, 1.0, 0.2f, true},
        {"at 0.1 from an eighth", 1200, 800, JpegColours::Rgb, plain, 1.0, 0.1f, true},
        {"turned by its Exif data", 1200, 800, JpegColours::Rgb, turned, 1.0, 0.4f, false},
        {"at 0.05, halved beyond the decoder", 1200, 800, JpegColours::Rgb, plain, 1.0, 0.05f, false},
    };
    int number = 0;
    for (const auto& c : cases) {
        const std::string path = scratchPath("along-" + std::to_string(++number) + ".jpg");
        ASSERT_TRUE(ZavrekTest::writeJpeg(path, c.width, c.height, c.colours, photo, c.options)) << c.name;
        if (c.kept < 1.0)
            std::filesystem::resize_file(
                path, static_cast<uintmax_t>(static_cast<double>(std::filesystem::file_size(path)) * c.kept));
        unsigned halvings = 0;
        while (std::ldexp(1.0, -static_cast<int>(halvings + 1)) >= c.scale && halvings < 3)
            ++halvings;
        const auto level = MImage::Create();
        ASSERT_TRUE(level->loadReduced(path, 1u << halvings)) << c.name;
        uint64_t width = level->getUnscaledWidth();
        uint64_t height = level->getUnscaledHeight();
        const auto wanted = NMedia::FrameLevels::scaledFrom(
            level, static_cast<uint32_t>(std::trunc(static_cast<double>(width) * c.scale)),
            static_cast<uint32_t>(std::trunc(static_cast<double>(height) * c.scale)));
        ASSERT_TRUE(wanted) << c.name;
        for (const int threads : {1, 2, 8})
            for (const auto helper : {NMedia::HelperThreads::Always, NMedia::HelperThreads::Never}) {
                SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(threads) + " threads" +
                             (helper == NMedia::HelperThreads::Always ? ", strips stored by a helper" : ""));
                NMedia::setHelperThreads(helper);
                const NCore::BandSchedule::Override schedule({nullptr, threads, 0});
                const auto object = placed<OImageFileObject>(240, 160, 480, 320);
                const auto media = object->makeDrawingMedia(path, OImageFileObject::MediaTypeName);
                ASSERT_TRUE(media);
                NMedia::FrameLevels::Request request;
                request.version = NMedia::FrameLevels::fileVersion(path);
                request.scale = c.scale;
                const uint64_t along = NMedia::FrameLevels::resampledWhileDecoding();
                const auto picture = media->getFrameLevels().picture(*media, request);
                ASSERT_TRUE(picture);
                // A file cut short meets its cut in the bands a helper decodes side by side, which decodes it
                // again alone: what was resampled from the bands' rows is not used.
                const bool startedOver = c.kept < 1.0 && helper == NMedia::HelperThreads::Always;
                EXPECT_EQ(NMedia::FrameLevels::resampledWhileDecoding() - along,
                          c.alongTheDecode && !startedOver ? 1u : 0u);
                EXPECT_EQ(picture->getWidth(), wanted->getWidth());
                EXPECT_EQ(picture->getHeight(), wanted->getHeight());
                EXPECT_EQ(pixelsOf(picture), pixelsOf(wanted));
            }
        NMedia::setHelperThreads(NMedia::HelperThreads::WhileProcessorsAreFree);
    }
}
