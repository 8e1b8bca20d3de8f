// Workers drawing one picture at once at several scales, as the canvas, the composition view's thumbnails
// and an export do: every preview reads the levels its media keeps, none of them is decoded twice, and
// each picture comes out as it does when drawn alone afterwards.

#include "PaintTestSupport.h"

#include "ImageModel/MImageFileMedia.h"
#include "ImagePaint/OImageFileObject.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/FrameLevels.h"
#include "Process/MOperationContext.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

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
