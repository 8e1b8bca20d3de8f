// Filters that work on a painted object's layer as placed on the canvas: a document's operation sequence
// rendered on a worker of the task engine, checked by the pixels it leaves; and the conversions between Qt
// images and image buffers that carry the layers there and back.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "ImagePaint/OImageRectMask.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/QImageConversion.h"
#include "Model/MDocumentFrame.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

using namespace NImage;
using namespace PaintTest;
using NProcess::MOperation;

namespace {

// Moves its picture to the right by a few pixels; what comes in from the left is transparent black.
class OTestShift : public MImageFilter
{
    ZAVREK_CLASS(OTestShift, MImageFilter, ZAVREK_NO_FIELDS)

public:
    int by = 4;
    std::mutex recording;
    std::vector<std::pair<uint64_t, uint64_t>> sizes;

protected:
    bool doExecute(const TaskShared& task) override
    {
        const auto image = getOutputImage(task);
        if (!image || !image->getImage())
            return true;
        {
            std::lock_guard<std::mutex> lock(recording);
            sizes.emplace_back(image->getWidth(), image->getHeight());
        }
        auto& pixels = pixelsOf(image);
        const ToolkitImage before(pixels);
        pixels.fill(0.0f);
        for (int c = 0; c < pixels.spectrum(); ++c)
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = by; x < pixels.width(); ++x)
                    pixels(x, y, 0, c) = before(x - by, y, 0, c);
        return true;
    }
};

ZAVREK_DEFINE_CLASS(OTestShift, "MImageFilter", ZAVREK_NO_FIELDS,
                    NReflection::MObjectFactory::createField(type, "ApplyToObjectLayer", "MBooleanParameter",
                                                             &MImageFilter::private_getApplyToObjectLayer,
                                                             &MImageFilter::private_setApplyToObjectLayer);)

struct Render
{
    uint64_t fromPass = 0;
    uint64_t toPass = 1;
    bool previewWidget = false;
};

// The document whose sequence holds the object, one frame of it rendered on a worker of the task
// engine through the passes asked for; the picture the frame's task leaves.
MImage::Shared render(const MOperation::Shared& object, const MImage::Shared& image, const Render& how = {})
{
    const auto document = TestPaintDocument::Create();
    const auto sequence = NProcess::MOperationSequence::Create();
    document->setOperationSequence(sequence);
    EXPECT_TRUE(sequence->addOperation(object));
    const auto frame = NModel::MDocumentFrame::Create(document);
    auto context = NProcess::MOperationContext::Create(nullptr, frame, nullptr, nullptr);
    context->setFrameScaleValue(1.0f);
    context->setIsPreviewWidgetValue(how.previewWidget);
    const auto task = NProcess::MOperationTask::Create(sequence, NProcess::MTaskController::Create(), context,
                                                       nullptr, std::string());
    task->setInputObject(image);
    task->setFromToPass(static_cast<int32_t>(how.fromPass), static_cast<int32_t>(how.toPass));

    runOnEngine(task);
    EXPECT_TRUE(task->getErrorsValue().empty());
    // Every run lets go of its layer and mask images.
    for (uint64_t item = PaintContextItems::MaskImage; item <= PaintContextItems::LayerQtImage; ++item)
        EXPECT_FALSE(context->getContextItem(item)) << item;
    const auto output = MImage::Cast(task->getOutputObject());
    return output && output->getImage() ? output : image;
}

const std::vector<float> kWhite{255, 255, 255, 255};
const std::vector<float> kRed{255, 0, 0, 255};
const std::vector<float> kCyan{0, 255, 255, 255};
const std::vector<float> kBlue{0, 0, 255, 255};

template <class Filter> std::shared_ptr<Filter> filterOnLayer(const MOperation::Shared& object, bool onLayer)
{
    auto filter = Filter::Create();
    filter->getApplyToObjectLayer()->setValue(onLayer);
    placeIn(object, filter);
    return filter;
}

} // namespace

TEST(LayerFilter, RunsOverThePlacedObjectOnTheCanvasWhereALayerFilterIsClippedToTheBox)
{
    // A red box 10 x 10 about (20, 15), from 15 to 24 across, on white; its filter moves a picture 4 to
    // the right.
    for (const bool onLayer : {true, false}) {
        SCOPED_TRACE(onLayer ? "on the object's layer" : "on the object's pixels");
        const auto box = OTestPaintBox::Create();
        box->place(20, 15, 10, 10);
        const auto shift = filterOnLayer<OTestShift>(box, onLayer);
        const auto frame = render(box, makeImage(40, 30, 4, 255.0f));
        ASSERT_EQ(shift->sizes.size(), 1u) << "one run, in pass 0";
        EXPECT_EQ(shift->sizes[0], onLayer ? std::make_pair(uint64_t{40}, uint64_t{30})
                                           : std::make_pair(uint64_t{10}, uint64_t{10}));
        EXPECT_EQ(at(frame, 20, 15), kRed);
        // On the canvas the box moves out of its rectangle; on its own pixels it is cut at the edge.
        EXPECT_EQ(at(frame, 27, 15), onLayer ? kRed : kWhite);
        EXPECT_EQ(at(frame, 16, 15), kWhite);
        EXPECT_EQ(at(frame, 20, 9), kWhite);
        EXPECT_EQ(at(frame, 20, 18), at(frame, 20, 11)) << "every row alike";
    }
}

TEST(LayerFilter, ChangesOnlyTheObjectTurnedAsItIsDrawnAndNothingInAPreviewWidget)
{
    struct Case
    {
        const char* what;
        double rotate;
        bool preview;
        std::vector<float> centre;
        // A 20 x 10 box about (20, 20): across from 10 to 29, upright after a quarter turn.
        bool upright;
    };
    const Case cases[] = {
        {"straight", 0.0, false, kCyan, false},
        {"a quarter turn by whole degrees", 90.9, false, kCyan, true},
        {"back a quarter turn", -90.5, false, kCyan, true},
        // Without the filter the content draws itself, straight, as previews draw.
        {"preview widget", 90.9, true, kRed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto box = OTestPaintBox::Create();
        box->place(20, 20, 20, 10);
        box->getRotate()->setValue(c.rotate);
        const auto invert = filterOnLayer<OTestInvert>(box, true);
        const auto frame = render(box, makeImage(40, 40, 4, 255.0f), {0, 1, c.preview});
        EXPECT_EQ(invert->sizes.size(), c.preview ? 0u : 1u);
        EXPECT_EQ(at(frame, 20, 20), c.centre);
        EXPECT_EQ(at(frame, 20, 12) == c.centre, c.upright);
        EXPECT_EQ(at(frame, 12, 20) == c.centre, !c.upright);
        // The transparent rest of the canvas is inverted too, and shows nothing.
        EXPECT_EQ(at(frame, 2, 2), kWhite);
        EXPECT_EQ(at(frame, 37, 37), kWhite);
    }
}

TEST(LayerFilter, AnOverlayObjectRunsThemInTheOverlayPassOnly)
{
    // An overlay box 20 x 10 about (20, 20), turned a quarter: upright from 15 to 24 across and 10 to
    // 29 down. Its layer moved 4 to the right on the canvas shows right of the box, from 25 to 28; the
    // box itself is drawn over it in red and then in its overlay blue.
    const auto box = OTestPaintBox::Create();
    box->place(20, 20, 20, 10);
    box->getRotate()->setValue(90.0);
    box->getOverlay()->setValue(true);
    box->getBlend()->setValue("Multiply");
    const auto shift = filterOnLayer<OTestShift>(box, true);

    const auto normal = render(box, makeImage(40, 40, 4, 255.0f), {0, 0, false});
    EXPECT_TRUE(shift->sizes.empty());
    EXPECT_EQ(at(normal, 20, 20), kWhite) << "nothing in pass 0";

    const auto frame = render(box, makeImage(40, 40, 4, 255.0f));
    ASSERT_EQ(shift->sizes.size(), 1u);
    EXPECT_EQ(shift->sizes[0], std::make_pair(uint64_t{40}, uint64_t{40}));
    EXPECT_EQ(at(frame, 20, 20), kBlue);
    EXPECT_EQ(at(frame, 26, 12), kRed) << "the moved layer, turned";
    EXPECT_EQ(at(frame, 26, 28), kRed);
    EXPECT_EQ(at(frame, 29, 20), kWhite);
    EXPECT_EQ(at(frame, 20, 8), kWhite);
    EXPECT_EQ(at(frame, 31, 20), kWhite) << "an unturned layer would reach here";
}

TEST(LayerFilter, AMaskInsideAnObjectCutsTheObjectDownAndTheFrameKeepsItsChannels)
{
    // A red box 20 x 20 about (20, 20), from 10 to 29, cut down to its middle half: 15 to 24.
    for (const int channels : {4, 3}) {
        SCOPED_TRACE(channels);
        const auto box = OTestPaintBox::Create();
        box->place(20, 20, 20, 20);
        const auto mask = OImageRectMask::Create();
        mask->getScale()->setValue(50.0);
        placeIn(box, mask);
        const auto frame = render(box, makeImage(40, 40, channels, 255.0f));
        ASSERT_EQ(pixelsOf(frame).spectrum(), channels);
        const std::vector<float> red(kRed.begin(), kRed.begin() + channels);
        const std::vector<float> white(kWhite.begin(), kWhite.begin() + channels);
        EXPECT_EQ(at(frame, 20, 20), red);
        EXPECT_EQ(at(frame, 16, 16), red);
        EXPECT_EQ(at(frame, 23, 23), red);
        EXPECT_EQ(at(frame, 12, 20), white);
        EXPECT_EQ(at(frame, 20, 27), white);
    }
}

TEST(LayerFilter, TheMaskImageIsTheCanvasWithFourChannelsAndIsMadeOncePerRun)
{
    const auto box = OTestPaintBox::Create();
    box->place(6, 5, 4, 2);
    const auto task = paintTask(box, makeImage(12, 10, 3, 255.0f));
    MImage::Shared layer;
    QImage* layerQt = nullptr;
    ASSERT_TRUE(box->getLayerImage(task, layer, layerQt, true, false));
    MImage::Shared mask;
    QImage* maskQt = nullptr;
    ASSERT_TRUE(box->getContextMaskImage(task, mask, maskQt, true));
    ASSERT_TRUE(mask && maskQt);
    EXPECT_EQ(pixelsOf(mask).spectrum(), 4) << "a three-channel canvas gives a mask with alpha";
    EXPECT_EQ(std::make_pair(mask->getWidth(), mask->getHeight()),
              std::make_pair(uint64_t{12}, uint64_t{10}));
    // The layer is at the object's corner (4, 4), 4 x 2, and the rest is transparent.
    EXPECT_EQ(opaqueRect(*maskQt), QRect(QPoint(4, 4), QPoint(7, 5)));
    EXPECT_EQ(at(mask, 4, 4), kRed);
    EXPECT_EQ(at(mask, 3, 4), (std::vector<float>{0, 0, 0, 0}));

    MImage::Shared again;
    QImage* againQt = nullptr;
    ASSERT_TRUE(box->getContextMaskImage(task, again, againQt, false));
    EXPECT_EQ(again, mask);
    EXPECT_EQ(againQt, maskQt);

    // Moved by whole pixels, and without a canvas or a context there is none.
    ASSERT_TRUE(box->createMaskImage(task, mask, maskQt, 2, -1));
    EXPECT_EQ(opaqueRect(*maskQt), QRect(QPoint(6, 3), QPoint(9, 4)));
    const auto bare = paintTask(box, nullptr);
    EXPECT_FALSE(box->createMaskImage(bare, mask, maskQt, 0, 0));
    EXPECT_FALSE(mask);
    EXPECT_FALSE(box->getContextMaskImage(NProcess::MTask::Create(box), mask, maskQt, true));
}

TEST(QImageConversion, TheVisibleRectangleHoldsEveryPixelWithAlpha)
{
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    EXPECT_TRUE(opaqueRect(image).isNull());
    image.setPixel(3, 5, qRgba(0, 0, 0, 1));
    image.setPixel(10, 2, qRgba(255, 255, 255, 255));
    EXPECT_EQ(opaqueRect(image), QRect(QPoint(3, 2), QPoint(10, 5)));
    QImage one(1, 1, QImage::Format_ARGB32);
    one.fill(qRgba(0, 0, 0, 1));
    EXPECT_EQ(opaqueRect(one), QRect(0, 0, 1, 1));
    QImage opaque(5, 3, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(opaqueRect(opaque), QRect(0, 0, 5, 3));
}

TEST(QImageConversion, ABufferGetsTheChannelsThePictureNeedsAndKeepsItselfWhenItFits)
{
    struct Case
    {
        const char* what;
        QImage::Format format;
        // The buffer before: none when 0 channels.
        int width, height, channels;
        int expectedChannels;
        // Kept, not made anew.
        bool sameBuffer;
    };
    const Case cases[] = {
        {"colour and alpha into an empty buffer", QImage::Format_ARGB32, 0, 0, 0, 4, false},
        {"colour alone into an empty buffer", QImage::Format_RGB32, 0, 0, 0, 3, false},
        {"alpha into a buffer without", QImage::Format_ARGB32, 6, 3, 3, 4, false},
        {"a grey buffer", QImage::Format_RGB32, 6, 3, 1, 3, false},
        {"another size", QImage::Format_ARGB32, 5, 3, 4, 4, false},
        {"the right buffer", QImage::Format_ARGB32, 6, 3, 4, 4, true},
        {"a buffer with more channels", QImage::Format_RGB32, 6, 3, 4, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture(6, 3, c.format);
        picture.fill(qRgba(10, 20, 30, 40));
        auto buffer = c.channels ? makeImage(c.width, c.height, c.channels, 7.0f) : MImage::Create();
        const float* before = c.channels ? buffer->getPixels() : nullptr;
        ASSERT_TRUE(qImageToImage(picture, buffer));
        EXPECT_EQ(pixelsOf(buffer).spectrum(), c.expectedChannels);
        EXPECT_EQ(std::make_pair(buffer->getWidth(), buffer->getHeight()),
                  std::make_pair(uint64_t{6}, uint64_t{3}));
        if (c.sameBuffer) {
            EXPECT_EQ(buffer->getPixels(), before) << "not made anew";
        }
        const std::vector<float> expected = c.format == QImage::Format_ARGB32
                                                ? std::vector<float>{10, 20, 30, 40}
                                                : (c.expectedChannels == 4 ? std::vector<float>{10, 20, 30, 7}
                                                                           : std::vector<float>{10, 20, 30});
        EXPECT_EQ(at(buffer, 5, 2), expected) << "an alpha plane the picture has none for is kept";
    }
    EXPECT_FALSE(qImageToImage(QImage(), MImage::Create()));
    EXPECT_FALSE(qImageToImage(QImage(2, 2, QImage::Format_ARGB32), nullptr));
}

TEST(QImageConversion, EveryByteGoesThereAndBackAndTheWayBackClampsAndTruncates)
{
    // 259 pixels a row: the copy handles four at a time, and three are left over.
    QImage picture(259, 2, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int v = (x + 97 * y) % 256;
            picture.setPixel(x, y, qRgba(v, 255 - v, (v * 7) % 256, (v * 13) % 256));
        }
    auto buffer = MImage::Create();
    ASSERT_TRUE(qImageToImage(picture, buffer));
    EXPECT_EQ(at(buffer, 258, 1), (std::vector<float>{99, 156, 181, 7}));
    QImage back(259, 2, QImage::Format_ARGB32);
    back.fill(Qt::transparent);
    ASSERT_TRUE(imageToQImage(buffer, back));
    EXPECT_EQ(back, picture);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {255.9f, 100.6f, -5.0f, 300.0f, nan, 0.99f, 1e30f, -1e30f};
    const int bytes[] = {255, 100, 0, 255, 0, 0, 255, 0};
    const auto outside = makeImage(8, 1, 4, [&](int x, int, int c) { return c == 3 ? 255.0f : values[x]; });
    QImage written(8, 1, QImage::Format_ARGB32);
    ASSERT_TRUE(imageToQImage(outside, written));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(written.pixel(x, 0), qRgba(bytes[x], bytes[x], bytes[x], 255)) << values[x];
    QImage otherSize(7, 1, QImage::Format_ARGB32);
    EXPECT_FALSE(imageToQImage(outside, otherSize));
}
