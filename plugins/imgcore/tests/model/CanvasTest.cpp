/*
 * Checks the canvas medium from its pixel buffers up to its saved form. The first tests ask a
 * canvas for frames and frame parts at several scales and compare sizes, places and blank pixels
 * with worked cases. Later ones put a fixed image into the canvas, which needs the open type set
 * to writing first, and follow how that image replaces the blank frames and is copied on the way
 * in and out. The last test writes a canvas to a stream and reads it back. Canvases come mostly
 * from one small helper, so the tests share no state.
 */
#include "ImageModelTestTypes.h"

#include "ImageModel/MImageCanvas.h"
#include "Media/MImage.h"
#include "Media/MMediaChannel.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

using namespace NImage;
using NMedia::MImage;

namespace {

// A null pixel pointer gives false, so an image without a buffer cannot pass as a blank one. The
// count covers all channels: 800 x 600 x 1 x 4 is 1,920,000 values.
bool allZero(const MImage::Shared& image)
{
    const float* data = image->getPixels();
    const uint64_t count = image->getWidth() * image->getHeight() * image->getDepth() * image->getSpectrum();
    return data && std::all_of(data, data + count, [](float v) { return v == 0.0f; });
}

MImageCanvas::Shared canvasOf(uint32_t width, uint32_t height, uint64_t frames = 1)
{
    auto canvas = MImageCanvas::Create(width, height, 1, 4);
    canvas->setCanvasFrameCountValue(frames);
    return canvas;
}

} // namespace

TEST(ImageCanvas, HandsOutZeroFilledFramesOfItsSizeTimesTheScale)
{
    const auto plain = MImageCanvas::Create();
    EXPECT_EQ(plain->getChannelCount(), 1u);
    EXPECT_EQ(plain->getFrameCount(0), 0u);
    EXPECT_FALSE(plain->hasFrame(0, 0));
    // Without any size the canvas still returns an image object, only one of width 0. Callers have
    // to look at the size, not just for null.
    const auto empty = MImage::Cast(plain->getFrame(0, 0, 1.0f));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getWidth(), 0u);

    const auto canvas = canvasOf(800, 600);
    EXPECT_TRUE(canvas->hasFrame(0, 0));
    EXPECT_FALSE(canvas->hasFrame(0, 1));
    struct Case
    {
        uint32_t width;
        uint64_t frame;
        float scale;
        uint64_t expectedWidth, expectedHeight;
    };
    // Sides are truncated: 801 * 0.5 is 400.5 and gives 400. Frame 7 lies beyond the single frame
    // of the canvas and is handed out all the same, although hasFrame denies frame 1. Scales of
    // zero, below zero or NaN give an image of 0 x 0, not null.
    const Case cases[] = {
        {800, 0, 0.5f, 400, 300}, {800, 7, 1.0f, 800, 600},
        {801, 0, 0.5f, 400, 300}, {800, 0, 0.0f, 0, 0},
        {800, 0, -1.0f, 0, 0},    {800, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const auto& c : cases) {
        const auto frame = MImage::Cast(canvasOf(c.width, 600)->getFrame(0, c.frame, c.scale));
        ASSERT_TRUE(frame) << c.scale;
        EXPECT_EQ(frame->getWidth(), c.expectedWidth) << c.scale;
        EXPECT_EQ(frame->getHeight(), c.expectedHeight) << c.scale;
        // The unscaled size is the canvas's own and is not worked back from the buffer: 400 / 0.5
        // would give 800 for the canvas 801 wide, and a scale of 0 could not be divided by.
        EXPECT_EQ(frame->getUnscaledWidth(), c.width) << c.scale;
        EXPECT_EQ(frame->getUnscaledHeight(), 600u) << c.scale;
        if (c.expectedWidth) {
            EXPECT_EQ(frame->getDepth(), 1u);
            EXPECT_EQ(frame->getSpectrum(), 4u);
            EXPECT_TRUE(allZero(frame));
        }
    }
    EXPECT_NE(canvas->getFrame(0, 0, 1.0f), canvas->getFrame(0, 0, 1.0f));

    const auto channel = canvas->getChannel(0);
    ASSERT_TRUE(channel);
    // The channel index is not held to the channel count of one: index 3 gives the very channel of
    // index 0.
    EXPECT_EQ(canvas->getChannel(3), channel);
    EXPECT_EQ(channel->getIndexValue(), 0u);
    EXPECT_EQ(channel->getFrameTypeValue(), "MImage");
    EXPECT_EQ(channel->getMedia(), canvas);
}

TEST(ImageCanvas, APartOfAFrameIsABlankBufferOfThePartLyingWhereItLiesInTheFrame)
{
    const auto canvas = canvasOf(800, 600);
    struct Case
    {
        NCore::PixelRect part;
        float scale;
        NCore::PixelRect expected;
        bool isPart;
    };
    // Parts are stated in pixels of the scaled frame, here 400 x 300 at 0.5. The part at 380, 290
    // therefore keeps 400 - 380 = 20 by 300 - 290 = 10 pixels.
    const Case cases[] = {
        {{10, 20, 30, 40}, 0.5f, {10, 20, 30, 40}, true},
        // Cut to the frame at the scale.
        {{380, 290, 50, 50}, 0.5f, {380, 290, 20, 10}, true},
        {{-5, -5, 10, 10}, 1.0f, {0, 0, 5, 5}, true},
        // The whole frame, or a part that holds it, is the frame itself; a part beside it too.
        {{0, 0, 400, 300}, 0.5f, {0, 0, 400, 300}, false},
        {{-1, -1, 900, 900}, 0.5f, {0, 0, 400, 300}, false},
        {{500, 500, 10, 10}, 0.5f, {0, 0, 400, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.part.x) + ", " + std::to_string(c.part.y));
        const auto image = MImage::Cast(canvas->getFramePart(0, 0, c.scale, c.part));
        ASSERT_TRUE(image && image->getImage());
        EXPECT_EQ(image->getFramePlace(), c.expected);
        EXPECT_EQ(image->isFramePart(), c.isPart);
        // The frame size stays that of the whole scaled frame, 400 x 300 at 0.5, even where the
        // buffer holds only a part of 30 x 40.
        EXPECT_EQ(image->getFrameWidth(), 800u * c.scale);
        EXPECT_EQ(image->getFrameHeight(), 600u * c.scale);
        EXPECT_EQ(image->getUnscaledWidth(), 800u);
        EXPECT_EQ(image->getSpectrum(), 4u);
        EXPECT_TRUE(allZero(image));
    }

    // A fixed image is cut, its pixels copied.
    auto painted = MImage::Create(8, 6, 1, 4);
    // Each value is its own index, so a pixel read later tells where it came from. Channels lie
    // one after another: a value sits at c * 48 + y * 8 + x.
    for (int i = 0; i < 8 * 6 * 4; ++i)
        painted->getPixels()[i] = float(i);
    canvas->setOpenType(NMedia::Media_OpenWrite);
    ASSERT_TRUE(canvas->setFrame(0, 0, painted));
    const auto cut = MImage::Cast(canvas->getFramePart(0, 0, 1.0f, {2, 1, 3, 2}));
    ASSERT_TRUE(cut && cut->getImage());
    EXPECT_EQ(cut->getFramePlace(), (NCore::PixelRect{2, 1, 3, 2}));
    EXPECT_EQ(cut->getFrameWidth(), 8u);
    float r = 0, g = 0, b = 0, a = 0;
    // Pixel 1, 1 of the cut is pixel 3, 2 of the frame, as the cut starts at 2, 1. Red is then 2 *
    // 8 + 3 = 19 and alpha 3 * 48 + 19 = 163.
    cut->getPixel(1, 1, r, g, b, a);
    EXPECT_FLOAT_EQ(r, float(2 * 8 + 3));
    EXPECT_FLOAT_EQ(a, float(3 * 48 + 2 * 8 + 3));

    // A part of that part lies in the same frame; one beyond it cannot be cut.
    const auto inner = MImage::CreateFramePart(cut, {3, 2, 1, 1});
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getFramePlace(), (NCore::PixelRect{3, 2, 1, 1}));
    // The rectangle of the inner part counts from the frame's corner, not the cut's, so its one
    // pixel is again 3, 2 with red 19.
    inner->getPixel(0, 0, r, g, b, a);
    EXPECT_FLOAT_EQ(r, float(2 * 8 + 3));
    // The cut holds columns 2 to 4 and rows 1 to 2, the request columns 0 to 1. Here the result is
    // null, where getFramePart falls back to the whole frame.
    EXPECT_FALSE(MImage::CreateFramePart(cut, {0, 0, 2, 2}));
    EXPECT_EQ(MImage::CreateFullCopy(inner)->getFramePlace(), inner->getFramePlace());
}

TEST(ImageCanvas, ASideOfAtLeastOnePixelStaysAtLeastOnePixelAtAnyScale)
{
    // A sliver of a picture at a small scale: the side that would truncate to nothing keeps one pixel.
    struct Case
    {
        uint32_t width, height;
        float scale;
        uint64_t expectedWidth, expectedHeight;
    };
    // 4000 x 0.3 gives 1200 while 1 x 0.3 is raised to 1. A canvas side of 0 or a scale of 0 gets
    // no such minimum and empties both sides. As 0.01f lies slightly below 0.01, 130000 reaches
    // 1300 through float rounding; a truncated double product would give 1299.
    const Case cases[] = {
        {1, 4000, 0.3f, 1, 1200}, {130000, 2, 0.01f, 1300, 1}, {3, 3, 0.1f, 1, 1},
        {1, 1, 0.25f, 1, 1},      {0, 600, 0.5f, 0, 0},        {2, 2, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        const auto frame = MImage::Cast(canvasOf(c.width, c.height)->getFrame(0, 0, c.scale));
        ASSERT_TRUE(frame) << c.width << " x " << c.height;
        EXPECT_EQ(frame->getWidth(), c.expectedWidth) << c.width << " x " << c.height << " at " << c.scale;
        EXPECT_EQ(frame->getHeight(), c.expectedHeight) << c.width << " x " << c.height << " at " << c.scale;
    }
}

TEST(ImageCanvas, AFrameTooLargeForTheMemoryComesWithoutBufferAndAReason)
{
    // What a project file may state: far beyond the pixel limit, and beyond what the sizes can multiply to.
    for (const auto& sizes : {std::pair<uint32_t, uint32_t>{100000, 100000},
                              std::pair<uint32_t, uint32_t>{std::numeric_limits<uint32_t>::max(),
                                                            std::numeric_limits<uint32_t>::max()}}) {
        // With four channels the second pair needs about 7.4e19 values, more than 64 bits can
        // count, so a plain product would wrap.
        const auto canvas = canvasOf(sizes.first, sizes.second);
        // Asking three times shows that a repeated failure adds no further message to the canvas's
        // log.
        for (int i = 0; i < 3; ++i) {
            const auto frame = MImage::Cast(canvas->getFrame(0, 0, 1.0f));
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->getWidth() * frame->getHeight(), 0u);
        }
        const auto log = canvas->messages();
        ASSERT_EQ(log.all().size(), 1u) << "one account per failure";
        EXPECT_NE(log.firstError().find("a canvas frame of"), std::string::npos) << log.firstError();
    }
    // The same canvas at a scale that fits is fine.
    const auto frame = MImage::Cast(canvasOf(100000, 100000)->getFrame(0, 0, 0.01f));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getWidth(), 1000u);
}

TEST(ImageCanvas, KeepsACopyOfTheImageSetWhileOpenForWritingAndHandsOutCopies)
{
    const auto canvas = canvasOf(8, 6);
    // A refused opening leaves the open type at reading. The tests therefore reach the writing
    // state through setOpenType.
    EXPECT_FALSE(canvas->open(NMedia::Media_OpenWrite));
    EXPECT_EQ(canvas->getOpenType(), NMedia::Media_OpenRead);
    EXPECT_TRUE(canvas->close());

    auto painted = MImage::Create(8, 6, 1, 4);
    std::fill(painted->getPixels(), painted->getPixels() + 8 * 6 * 4, 0.5f);
    EXPECT_FALSE(canvas->setFrame(0, 0, painted)) << "not open for writing";
    EXPECT_FALSE(canvas->getImage());

    canvas->setOpenType(NMedia::Media_OpenWrite);
    ASSERT_TRUE(canvas->setFrame(0, 0, painted));
    // What the caller goes on doing with its image is not the canvas's picture.
    painted->getPixels()[0] = 1.0f;
    // Scaled, this frame would be 2 pixels wide. With a fixed image, neither the scale nor the
    // frame number changes what is returned.
    const auto first = MImage::Cast(canvas->getFrame(0, 0, 0.25f));
    const auto second = MImage::Cast(canvas->getFrame(0, 3, 1.0f));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getWidth(), 8u) << "the fixed image whatever the scale";
    EXPECT_FLOAT_EQ(first->getPixels()[0], 0.5f);
    // A renderer that works in place on its frame leaves the next frame as it was.
    first->getPixels()[0] = 0.0f;
    EXPECT_FLOAT_EQ(MImage::Cast(canvas->getFrame(0, 0, 1.0f))->getPixels()[0], 0.5f);

    canvas->setOpenType(NMedia::Media_OpenRead);
    EXPECT_FALSE(canvas->setFrame(0, 0, nullptr));
    EXPECT_TRUE(canvas->getImage()) << "left in place when not open for writing";
    canvas->setOpenType(NMedia::Media_OpenWrite);
    // While open for writing, a value that is no image is refused and still clears the picture
    // held before; the next frame is the blank one again.
    EXPECT_FALSE(canvas->setFrame(0, 0, NReflection::MString::Create(std::string("no image"))));
    EXPECT_FALSE(canvas->getImage());
    EXPECT_EQ(MImage::Cast(canvas->getFrame(0, 0, 1.0f))->getWidth(), 8u);
}

TEST(ImageCanvas, AProjectKeepsItsSizesButNotItsImage)
{
    // The five numbers all differ, so a field read back into the wrong place would show. An image
    // is set as well, since its absence after reading means something only if there was one.
    const auto canvas = MImageCanvas::Create(640, 480, 2, 3);
    canvas->setCanvasFrameCountValue(5);
    canvas->setOpenType(NMedia::Media_OpenWrite);
    ASSERT_TRUE(canvas->setFrame(0, 0, MImage::Create(4, 4, 1, 4)));

    std::stringstream stream;
    NCore::MessageLog log;
    ASSERT_TRUE(NReflection::MSerializerFactory::Singleton()->write(stream, "qob", canvas, nullptr, "", &log))
        << log;
    NReflection::MObject::Shared read;
    ASSERT_TRUE(NReflection::MSerializerFactory::Singleton()->readAs(stream, "qob", MImageCanvas::Class(),
                                                                     read, nullptr, &log))
        << log;
    const auto back = MImageCanvas::Cast(read);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidthValue(), 640u);
    EXPECT_EQ(back->getHeightValue(), 480u);
    EXPECT_EQ(back->getDepthValue(), 2u);
    EXPECT_EQ(back->getSpectrumValue(), 3u);
    EXPECT_EQ(back->getCanvasFrameCountValue(), 5u);
    EXPECT_FALSE(back->getImage());
}
