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
