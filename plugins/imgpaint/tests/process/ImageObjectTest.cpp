// The image layers: pictures of image files and folders drawn into their boxes with the fit modes, the
// source transform and mirroring, their media found for their paths, and the folder played as frames.

#include "PaintTestSupport.h"

#include "Core/BandSchedule.h"
#include "Core/OneShotRun.h"
#include "Core/ThreadPool.h"
#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageFileMedia.h"
#include "ImagePaint/OImageDirObject.h"
#include "ImagePaint/OImageFileObject.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/QImageConversion.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/FramesHeld.h"
#include "Model/MDocumentFrame.h"
#include "PeakMemory.h"
#include "Process/MOperationContext.h"
#include "Process/MTaskController.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace NImage;
using namespace PaintTest;
using Items = NImage::PaintContextItems;

namespace {

// A picture 40 by 20: red on the left half, blue on the right.
std::string writePicture(const std::string& name, const QColor& left = Qt::red,
                         const QColor& right = Qt::blue)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(right);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 20, 20, left);
    painter.end();
    const std::string path = scratchPath(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
}

// A 16-bit picture 40 by 20, opaque, whose samples mostly lie between the steps of 8 bits: a ramp of its
// own in each channel.
std::string writeDeepPicture(const std::string& name)
{
    QImage picture(40, 20, QImage::Format_RGBA64);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgba64*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = QRgba64::fromRgba64(quint16(9001 + 613 * x + 37 * y), quint16(30002 + 411 * x + 91 * y),
                                          quint16(50003 - 300 * x - 53 * y), 65535);
    }
    const std::string path = scratchPath(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    return path;
}

void registerMedia()
{
    (void)NImage::MImageFileMedia::Class();
    (void)NImage::MImageDirMedia::Class();
}

enum Colour { White, Red, Blue, Other };

Colour colourAt(const MImage::Shared& frame, int x, int y)
{
    const auto& pixels = pixelsOf(frame);
    const float r = pixels(x, y, 0, 0), g = pixels(x, y, 0, 1), b = pixels(x, y, 0, 2);
    if (r > 240 && g > 240 && b > 240)
        return White;
    if (r > 240 && g < 15 && b < 15)
        return Red;
    if (r < 15 && g < 15 && b > 240)
        return Blue;
    return Other;
}

// Runs the object's normal pass on the frame in the context.
void renderOnto(const NProcess::MOperation::Shared& object,
                const NProcess::MOperationContext::Shared& context, const MImage::Shared& frame)
{
    auto task = NProcess::MOperationTask::Create(object, NProcess::MTaskController::Create(), context,
                                                 nullptr, std::string());
    task->setInputObject(frame);
    task->setFromToPass(0, 0);
    EXPECT_TRUE(task->execute());
}

MImage::Shared render(const NProcess::MOperation::Shared& object,
                      const NProcess::MOperationContext::Shared& context, int w = 100, int h = 100)
{
    const auto frame = makeImage(w, h, 4, 255.0f);
    renderOnto(object, context, frame);
    return frame;
}

MImage::Shared render(const NProcess::MOperation::Shared& object, int w = 100, int h = 100)
{
    return render(object, NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr), w, h);
}

} // namespace

TEST(ImageObject, FitModesPlaceThePictureInTheBox)
{
    registerMedia();
    const std::string path = writePicture("halves.png");
    struct Case
    {
        const char* mode;
        bool flipX;
        // Along the middle row at x = 10 and 90, and near the top at (40, 10).
        Colour left, right, top;
    };
    const Case cases[] = {
        {"Stretch", false, Red, Blue, Red},
        {"Stretch", true, Blue, Red, Blue},
        // 40 x 20 scaled by 5 to cover 100 x 100: the middle of the picture, red then blue.
        {"Fill", false, Red, Blue, Red},
        {"Manual", false, Red, Blue, Red},
        // Scaled by 2.5 to fit: 100 x 50, centred, white above and below.
        {"Fit", false, Red, Blue, White},
        {"Fit", true, Blue, Red, White},
    };
    for (const auto& c : cases) {
        const auto object = placed<OImageFileObject>(50, 50, 100, 100);
        object->getImageFile()->setValue(path);
        object->getResize()->setValue(c.mode);
        object->getFlipX()->setValue(c.flipX);
        const auto frame = render(object);
        EXPECT_EQ(colourAt(frame, 10, 50), c.left) << c.mode << " " << c.flipX;
        EXPECT_EQ(colourAt(frame, 90, 50), c.right) << c.mode << " " << c.flipX;
        EXPECT_EQ(colourAt(frame, 40, 10), c.top) << c.mode << " " << c.flipX;
    }
}

TEST(ImageObject, AWorkerDrawsWithoutAMediaLibraryAndChangesNothingOfTheObject)
{
    registerMedia();
    const std::string path = writePicture("kept.png");
    const auto object = placed<OImageFileObject>(50, 50, 100, 100);
    object->setNameValue("Layer");
    object->getImageFile()->setValue(path);
    object->getResize()->setValue("Stretch");
    EXPECT_FALSE(object->getMedia());
    const auto frame = render(object);
    EXPECT_EQ(colourAt(frame, 10, 50), Red) << "the media made for drawing is held by the object";
    EXPECT_EQ(object->getNameValue(), "Layer");
    EXPECT_EQ(object->getSize()->getAbsoluteValue().x, 100.0);
    EXPECT_FALSE(object->getMedia()) << "the worker links nothing";
    EXPECT_EQ(object->getSourcePath(nullptr), path);

    // A missing file draws nothing and fails no frame.
    const auto missing = placed<OImageFileObject>(50, 50, 100, 100);
    missing->getImageFile()->setValue(scratchPath("no-such-picture.png"));
    EXPECT_EQ(colourAt(render(missing), 50, 50), White);
}

TEST(ImageObject, ChoosingAFileLinksItNamesTheObjectAndSizesABoxAtItsDefault)
{
    const std::string path = writePicture("beach.png");
    registerMedia();
    const auto object = OImageFileObject::Create();
    object->getSize()->setUsePercentileValue(false);
    const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
    ASSERT_TRUE(object->getSize()->hasDefaultValue(context));
    object->getImageFile()->setValue(path, context);
    EXPECT_TRUE(object->parameterChanged(object->getImageFile(), context));
    EXPECT_EQ(object->getNameValue(), "beach");
    ASSERT_TRUE(object->getDrawingMedia());
    EXPECT_EQ(object->getSize()->getAbsoluteValue(context).x, 40.0);
    EXPECT_EQ(object->getSize()->getAbsoluteValue(context).y, 20.0);

    // A size the user set stays when another file is chosen; a missing file answers false.
    object->getSize()->setAbsoluteValue(NCore::Point2D{70, 70}, context);
    object->getImageFile()->setValue(writePicture("other.png"), context);
    EXPECT_TRUE(object->parameterChanged(object->getImageFile(), context));
    EXPECT_EQ(object->getNameValue(), "other");
    EXPECT_EQ(object->getSize()->getAbsoluteValue(context).x, 70.0);
    object->getImageFile()->setValue(scratchPath("gone.png"), context);
    EXPECT_FALSE(object->parameterChanged(object->getImageFile(), context));
    EXPECT_EQ(object->getNameValue(), "other");

    // "Manual" offers the source transform; the other modes do not.
    object->getResize()->setValue("Fit", context);
    EXPECT_TRUE(object->parameterChanged(object->getResize(), context));
    EXPECT_FALSE(object->getSourceScale()->getIsEnabledValue());
    EXPECT_FALSE(object->getSourceOffset()->getIsEnabledValue());
    object->getResize()->setValue("Manual", context);
    EXPECT_TRUE(object->parameterChanged(object->getResize(), context));
    EXPECT_TRUE(object->getSourceRotate()->getIsEnabledValue());
}

TEST(ImageObject, ABoxKeptInPercentStaysWhileNoCanvasSaysWhatAPercentIs)
{
    // Pixels of the picture have no percentage before the layer ever saw a canvas: the size stays as it
    // was, never 0 by 0 (a layer that shows nothing).
    const std::string path = writePicture("early.png");
    registerMedia();
    const auto object = OImageFileObject::Create();
    ASSERT_TRUE(object->getSize()->getUsePercentileValue());
    const auto before = object->getSize()->getPercentileValue();
    const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
    object->getImageFile()->setValue(path, context);
    EXPECT_TRUE(object->parameterChanged(object->getImageFile(), context));
    EXPECT_EQ(object->getNameValue(), "early");
    EXPECT_EQ(object->getSize()->getPercentileValue(context), before);
    EXPECT_EQ(object->getSize()->getPercentileDefaultValue(), before);
}

TEST(ImageObject, ABoxForAPictureKeepsToTheCanvas)
{
    struct Case
    {
        QSizeF picture, canvas, box;
    };
    const Case cases[] = {
        {{4000, 3000}, {1920, 1080}, {1440, 1080}},
        {{3000, 4000}, {1920, 1080}, {1080 / static_cast<double>(4000.0f / 3000.0f), 1080}},
        {{1500, 1600}, {1000, 2000}, {1500, 1600}},
        {{400, 300}, {1920, 1080}, {400, 300}},
        // Without a known canvas the picture keeps its size.
        {{400, 300}, {0, 0}, {400, 300}},
    };
    for (const auto& c : cases) {
        const QSizeF box = OImageObject::boxForPicture(c.picture.width(), c.picture.height(), c.canvas);
        EXPECT_NEAR(box.width(), c.box.width(), 1e-3) << c.picture.width();
        EXPECT_NEAR(box.height(), c.box.height(), 1e-3) << c.picture.width();
    }
    EXPECT_TRUE(OImageObject::boxForPicture(0, 100, QSizeF(10, 10)).isEmpty());
}

TEST(ImageObject, AFolderPlaysOnePicturePerFrameAndNothingPastItsLast)
{
    registerMedia();
    const std::string folder = scratchPath("holiday.set");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    writePicture("holiday.set/a.png", Qt::red, Qt::red);
    writePicture("holiday.set/b.png", Qt::blue, Qt::blue);
    const auto object = placed<OImageDirObject>(50, 50, 100, 100);
    object->getImageDir()->setValue(folder);
    object->getResize()->setValue("Stretch");
    const Colour expected[] = {Red, Blue, White, White};
    for (uint64_t index = 0; index < 4; ++index) {
        const auto documentFrame = NModel::MDocumentFrame::Create(nullptr);
        documentFrame->setIndexValue(index);
        const auto context = NProcess::MOperationContext::Create(object, documentFrame, nullptr, nullptr);
        EXPECT_EQ(colourAt(render(object, context), 50, 50), expected[index]) << index;
    }
    // The preview cache goes by the frame's own file.
    EXPECT_EQ(object->getSourcePath(nullptr), folder + "/a.png");
}

TEST(ImageObject, APreviewReusesItsPictureAtAnyScaleUntilTheFileChanges)
{
    namespace fs = std::filesystem;
    const std::string path = writePicture("cached.png", Qt::red, Qt::red);
    const auto object = placed<OImageFileObject>(50, 50, 100, 100);
    object->getImageFile()->setValue(path);
    object->getResize()->setValue("Stretch");
    const auto preview = [&](float scale) {
        const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
        context->setIsPreviewValue(true);
        context->setFrameScaleValue(scale);
        return colourAt(render(object, context), 25, 25);
    };
    // Times a fraction of a second apart within one second.
    const auto stamp =
        fs::file_time_type(std::chrono::seconds(
            std::chrono::duration_cast<std::chrono::seconds>(fs::last_write_time(path).time_since_epoch())
                .count())) +
        std::chrono::milliseconds(100);
    fs::last_write_time(path, stamp);
    EXPECT_EQ(preview(1.0f), Red);

    // Another picture under the same name and time: the cached one is drawn.
    writePicture("cached.png", Qt::blue, Qt::blue);
    fs::last_write_time(path, stamp);
    EXPECT_EQ(preview(1.0f), Red);
    // Written again 200 ms later, in the same second: converted anew.
    fs::last_write_time(path, stamp + std::chrono::milliseconds(200));
    EXPECT_EQ(preview(1.0f), Blue);
    // Another frame scale is made from the picture kept, without reading the file.
    writePicture("cached.png", Qt::red, Qt::red);
    fs::last_write_time(path, stamp + std::chrono::milliseconds(200));
    EXPECT_EQ(preview(1.0f), Blue);
    EXPECT_EQ(preview(0.5f), Blue);
    // A final rendering never uses what the previews keep.
    EXPECT_EQ(colourAt(render(object), 25, 25), Red);
    EXPECT_EQ(preview(0.5f), Blue);

    // A plain image layer is cached by its media's file, never under one empty name with all others.
    const auto plain = OImageObject::Create();
    const auto media = plain->makeDrawingMedia(path, OImageFileObject::MediaTypeName);
    ASSERT_TRUE(media);
    plain->setMedia(media);
    EXPECT_EQ(plain->getSourcePath(nullptr), media->getAbsolutePath());
    EXPECT_EQ(OImageObject::Create()->getSourcePath(nullptr), "");
}

TEST(ImageObject, APreviewAtAnotherScaleNeverDecodesThePictureAgain)
{
    registerMedia();
    // Shading with a little noise, 0 to 248.
    const auto photo = [](unsigned x, unsigned y, unsigned c) {
        return x / 4 + y / 5 + c * 30 + (x ^ y) % 5;
    };
    ASSERT_TRUE(
        ZavrekTest::writeJpeg(scratchPath("levels.jpg"), 480, 320, ZavrekTest::JpegColours::Rgb, photo));
    ASSERT_TRUE(ZavrekTest::writePng(scratchPath("levels.png"), 480, 320, 3, photo));
    struct Case
    {
        const char* file;
        std::vector<float> scales;
        // The pixels decoded in all: a JPEG wanted at half its size or less is decoded at that fraction.
        uint64_t decoded;
    };
    const Case cases[] = {
        {"levels.png", {0.2f, 0.5f, 0.3f, 1.0f, 0.15f, 0.2f}, 480 * 320},
        {"levels.jpg", {0.3f, 0.2f, 0.15f, 0.5f, 0.25f, 0.3f}, 240 * 160},
        {"levels.jpg", {0.2f, 0.1f, 0.25f}, 120 * 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto object = placed<OImageFileObject>(240, 160, 480, 320);
        object->getImageFile()->setValue(scratchPath(c.file));
        object->getResize()->setValue("Stretch");
        const auto before = NMedia::DecodedImage::tally();
        for (const float scale : c.scales) {
            const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
            context->setIsPreviewValue(true);
            context->setFrameScaleValue(scale);
            const auto frame = render(object, context, 480, 320);
            const int x = static_cast<int>(400 * scale);
            const int y = static_cast<int>(100 * scale);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(pixelsOf(frame)(x, y, 0, channel), static_cast<float>(photo(400, 100, channel)),
                            24.0f)
                    << scale << " channel " << channel;
        }
        EXPECT_EQ(NMedia::DecodedImage::tally().pixels - before.pixels, c.decoded);
    }
}

TEST(ImageObject, TwoPicturesPreviewedInTurnAreDecodedOnceEach)
{
    registerMedia();
    const auto first = placed<OImageFileObject>(50, 50, 100, 100);
    first->getImageFile()->setValue(writePicture("turn-a.png", Qt::red, Qt::red));
    first->getResize()->setValue("Stretch");
    const auto second = placed<OImageFileObject>(50, 50, 100, 100);
    second->getImageFile()->setValue(writePicture("turn-b.png", Qt::blue, Qt::blue));
    second->getResize()->setValue("Stretch");
    const uint64_t before = NMedia::DecodedImage::tally().pictures;
    for (int turn = 0; turn < 6; ++turn) {
        const auto& object = turn % 2 ? second : first;
        const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
        context->setIsPreviewValue(true);
        context->setFrameScaleValue(turn < 2 ? 0.5f : 0.25f);
        EXPECT_EQ(colourAt(render(object, context), 10, 10), turn % 2 ? Blue : Red) << turn;
    }
    EXPECT_EQ(NMedia::DecodedImage::tally().pictures, before + 2);
}

TEST(ImageObject, AScaledPreviewShowsLessFalseDetailThanQtsSmoothScalingOfTheWholePicture)
{
    registerMedia();
    // Rings of rising frequency: where they are finer than the preview's pixels a smooth reduction shows
    // grey, and what is left there are false rings.
    const int width = 900;
    const int height = 600;
    const double spread = width * 1.2;
    QImage rings(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x - width / 2.0;
            const double dy = y - height / 2.0;
            const int grey = static_cast<int>(127.5 + 127.5 * std::cos(M_PI * (dx * dx + dy * dy) / spread));
            rings.setPixel(x, y, qRgb(grey, grey, grey));
        }
    const std::string path = scratchPath("rings.png");
    ASSERT_TRUE(rings.save(QString::fromStdString(path), "PNG"));
    const auto object = placed<OImageFileObject>(width / 2.0, height / 2.0, width, height);
    object->getImageFile()->setValue(path);
    object->getResize()->setValue("Stretch");
    for (const float scale : {0.2f, 0.37f, 0.61f}) {
        SCOPED_TRACE(scale);
        const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
        context->setIsPreviewValue(true);
        context->setFrameScaleValue(scale);
        const int w = static_cast<int>(width * scale);
        const int h = static_cast<int>(height * scale);
        const auto frame = render(object, context, w, h);
        const QImage qt = rings.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double ours = 0.0;
        double theirs = 0.0;
        long count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = (x + 0.5) / scale - width / 2.0;
                const double dy = (y + 0.5) / scale - height / 2.0;
                const double r = std::sqrt(dx * dx + dy * dy);
                if (r > 0.6 * scale * spread && r < 0.5 * spread) {
                    ours += std::pow(double(pixelsOf(frame)(x, y, 0, 0)) - 127.5, 2);
                    theirs += std::pow(double(qRed(qt.pixel(x, y))) - 127.5, 2);
                    ++count;
                }
            }
        ASSERT_GT(count, 0);
        EXPECT_LT(std::sqrt(ours / count), std::sqrt(theirs / count));
    }
}

// A preview of a picture at another scale than its box's (a canvas grown by its width enlarges the
// photograph on it) is laid straight into the frame in every layout that turns nothing: each pixel the
// picture's pixel under its centre, which is what the painter draws without its smoothing but for the
// rounding of its positions (which takes the neighbouring picture pixel now and then), laid over the frame
// at the object's opacity. The picture's red is its column and its green twice its row, so that a neighbour
// differs by a step of those; the half-transparent one's alpha rises with its column.
TEST(ImageObject, AScaledPreviewLaysWhatThePainterDrawsOfIt)
{
    registerMedia();
    const auto sample = [](unsigned x, unsigned y, unsigned c) {
        return c == 0 ? x : c == 1 ? 2 * y : c == 2 ? 77u : 60u + x / 2;
    };
    std::string paths[2];
    for (const unsigned channels : {3u, 4u}) {
        paths[channels - 3] = scratchPath("preview-scaled-" + std::to_string(channels) + ".png");
        ASSERT_TRUE(ZavrekTest::writePng(paths[channels - 3], 200, 120, channels, sample));
    }
    struct Case
    {
        const char* what;
        const char* mode;
        // The box's left and top edges lie on whole pixels at the scale.
        double x, y, w, h;
        float scale;
        bool mirrorX, mirrorY;
        bool alpha;
        // The source offset in percent of the box, for "Manual".
        double offsetX, offsetY;
    };
    const Case cases[] = {
        {"enlarged a little and cut, as on a canvas grown by its width", "Manual", 103.3, 60, 206.6, 120,
         0.5f, false, false, false, 50, 50},
        {"enlarged", "Stretch", 130.7, 82.9, 251.4, 151.8, 1.0f, false, false, false, 50, 50},
        {"shrunk", "Stretch", 74.85, 46.9, 139.7, 83.8, 1.0f, false, false, false, 50, 50},
        {"stretched unevenly", "Stretch", 133.15, 51.45, 262.3, 96.9, 1.0f, false, false, false, 50, 50},
        {"mirrored both ways", "Stretch", 121.65, 79.55, 231.3, 151.1, 1.0f, true, true, false, 50, 50},
        {"fitted inside a wider box", "Fit", 156.35, 67.0, 302.7, 124.0, 1.0f, false, false, false, 50, 50},
        {"moved by fractions of a pixel and cut", "Manual", 100, 60, 200, 120, 1.0f, false, false, false,
         50.37, 49.11},
        {"half transparent", "Stretch", 121.65, 79.55, 231.3, 151.1, 1.0f, false, false, true, 50, 50},
        {"reaching past the frame's edges", "Stretch", 120.65, 145.55, 231.3, 151.1, 1.0f, false, false,
         false, 50, 50},
    };
    constexpr int width = 280;
    constexpr int height = 180;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto object = placed<OImageFileObject>(c.x, c.y, c.w, c.h);
        object->getImageFile()->setValue(paths[c.alpha ? 1 : 0]);
        object->getResize()->setValue(c.mode);
        object->getFlipX()->setValue(c.mirrorX);
        object->getFlipY()->setValue(c.mirrorY);
        object->getSourceOffset()->setPercentileValue(NCore::Point2D{c.offsetX, c.offsetY});
        const auto previewTask = [&](const MImage::Shared& frame) {
            ImageOperationTest::TaskSettings settings;
            settings.preview = true;
            settings.frameScale = c.scale;
            return ImageOperationTest::operationTask(object, frame, settings);
        };
        const auto frame = makeImage(width, height, 4, 0.0f);
        ASSERT_TRUE(previewTask(frame)->execute());
        QImage painted(width, height, DeepFormat);
        painted.fill(Qt::transparent);
        const auto task = previewTask(makeImage(width, height, 4, 0.0f));
        ASSERT_TRUE(Items::setContextPaintDevice(task, &painted));
        ASSERT_TRUE(task->execute());
        const auto drawn = MImage::Create();
        ASSERT_TRUE(qImageToImage(painted, drawn));
        const auto& ours = pixelsOf(frame);
        const auto& theirs = pixelsOf(drawn);
        // A neighbour of the picture at the scale of its preview level.
        const float step = 1.0f / c.scale + 0.01f;
        int same = 0;
        int apart = 0;
        int reached = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                reached += ours(x, y, 0, 3) > 0.0f;
                const float d[4] = {std::abs(ours(x, y, 0, 0) - theirs(x, y, 0, 0)),
                                    std::abs(ours(x, y, 0, 1) - theirs(x, y, 0, 1)),
                                    std::abs(ours(x, y, 0, 2) - theirs(x, y, 0, 2)),
                                    std::abs(ours(x, y, 0, 3) - theirs(x, y, 0, 3))};
                apart += d[0] > step || d[1] > 2 * step || d[2] > 0.01f || d[3] > (c.alpha ? step : 0.01f);
                same += d[0] <= 0.01f && d[1] <= 0.01f && d[2] <= 0.01f && d[3] <= 0.01f;
            }
        EXPECT_GT(reached, 4000);
        EXPECT_EQ(apart, 0);
        EXPECT_GT(same, width * height * 9 / 10);

        // Where the painter's rounding takes a neighbour, the frame still has the pixel under the centre:
        // every pixel is the picture's (or its level's) pixel under its centre, worked out from the box.
        // The level at half scale holds the means of two by two pixels.
        const bool halved = c.scale < 1.0f;
        const double side[2] = {halved ? 100.0 : 200.0, halved ? 60.0 : 120.0};
        const double s = c.scale;
        const double box[2] = {c.w * s, c.h * s};
        const double corner[2] = {(c.x - c.w / 2) * s, (c.y - c.h / 2) * s};
        const std::string mode = c.mode;
        double factor[2] = {box[0] / side[0], box[1] / side[1]};
        if (mode == "Manual")
            factor[0] = factor[1] = std::max(factor[0], factor[1]);
        else if (mode == "Fit")
            factor[0] = factor[1] = std::min(factor[0], factor[1]);
        const double anchor[2] = {mode == "Manual" ? c.offsetX / 100.0 * box[0] : box[0] / 2,
                                  mode == "Manual" ? c.offsetY / 100.0 * box[1] : box[1] / 2};
        const bool mirror[2] = {c.mirrorX, c.mirrorY};
        // The picture's pixel along a side under frame pixel `i`, -1 off the box or the picture; a centre
        // that lands on an edge between two pixels (to a millionth) takes either.
        const auto pixelUnder = [&](int k, int i, int& other) {
            const double fromCorner = i - std::round(corner[k]);
            const double u = side[k] / 2 + (mirror[k] ? -1 : 1) * (fromCorner + 0.5 - anchor[k]) / factor[k];
            other = std::abs(u - std::round(u)) < 1e-6 ? int(std::round(u)) - 1 : -2;
            if (!(fromCorner >= 0 && fromCorner < std::trunc(box[k]) && u >= 0 && u < side[k]))
                return -1;
            return int(std::floor(u));
        };
        int exact = 0;
        int wrongPixel = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int otherColumn = 0;
                int otherRow = 0;
                const int column = pixelUnder(0, x, otherColumn);
                const int row = pixelUnder(1, y, otherRow);
                const auto is = [&](int col, int r) {
                    if (col < 0 || r < 0)
                        return ours(x, y, 0, 3) == 0.0f;
                    const float expected[4] = {halved ? 2.0f * col + 0.5f : float(col),
                                               halved ? 4.0f * r + 1.0f : 2.0f * r, 77.0f,
                                               c.alpha ? float(60 + col / 2) : 255.0f};
                    for (int k = 0; k < 4; ++k)
                        if (std::abs(ours(x, y, 0, k) - expected[k]) > 0.001f)
                            return false;
                    return true;
                };
                const bool right = is(column, row) || (otherColumn >= 0 && is(otherColumn, row)) ||
                                   (otherRow >= 0 && is(column, otherRow));
                wrongPixel += !right;
                exact += right && column >= 0 && row >= 0;
            }
        EXPECT_EQ(wrongPixel, 0);
        EXPECT_EQ(exact, reached);

        // At half opacity over a grey: half the picture over it, as the whole-pixel path lays it.
        object->getOpacity()->setValue(0.5);
        constexpr float grey = 60.0f;
        const auto under = makeImage(width, height, 4, grey);
        ASSERT_TRUE(previewTask(under)->execute());
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float cover = 0.5f * ours(x, y, 0, 3) / 255.0f;
                const float below = grey / 255.0f;
                const float result = cover + (1.0f - cover) * below;
                for (int k = 0; k < 3; ++k) {
                    const float expected =
                        cover > 0.0f ? (cover * ours(x, y, 0, k) + (1.0f - cover) * below * grey) / result
                                     : grey;
                    wrong += std::abs(pixelsOf(under)(x, y, 0, k) - expected) > 0.001f;
                }
                wrong +=
                    std::abs(pixelsOf(under)(x, y, 0, 3) - (cover > 0.0f ? result * 255.0f : grey)) > 0.01f;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The canvas's picture at another scale than the preview's level is laid without pictures of its own: no
// box picture, no drawing of it and no copy of the picture to draw from, each as large as the frame.
TEST(ImageObject, AScaledPreviewMakesNoPictureOfItsOwn)
{
    registerMedia();
    constexpr unsigned width = 3000;
    constexpr unsigned height = 2000;
    const std::string path = scratchPath("preview-enlarged.png");
    ASSERT_TRUE(ZavrekTest::writePng(
        path, width, height, 3, [](unsigned x, unsigned y, unsigned c) { return (x + 3 * y + c) % 256; }));
    // Enlarged by 3 % to cover a box grown by its width.
    const auto object = placed<OImageFileObject>(1545, 1000, 3090, 2000);
    object->getImageFile()->setValue(path);
    const auto run = [&] {
        ImageOperationTest::TaskSettings settings;
        settings.preview = true;
        settings.frameScale = 1.0f;
        const auto frame = makeImage(3090, 2000, 4, 0.0f);
        EXPECT_TRUE(ImageOperationTest::operationTask(object, frame, settings)->execute());
        return frame;
    };
    // The first run decodes the picture into the media's levels.
    (void)run();
    const long frameMiB = long(3090) * 2000 * 4 * sizeof(float) >> 20;
    const ZavrekTest::PeakMemory peak;
    const auto frame = run();
    const long growth = peak.growthMiB() - frameMiB;
    // The picture's centre on the box's, 1.03 times as large.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{1544, 1000}, std::pair{3089, 1999}, std::pair{77, 1234}}) {
        const int px = static_cast<int>(1500.0 + (x + 0.5 - 1545.0) / 1.03);
        const int py = static_cast<int>(1000.0 + (y + 0.5 - 1000.0) / 1.03);
        std::vector<float> expected;
        for (int c = 0; c < 3; ++c)
            expected.push_back(float((px + 3 * py + c) % 256));
        expected.push_back(255.0f);
        EXPECT_EQ(at(frame, x, y), expected) << x << ", " << y;
    }
    if (peak.available()) {
        EXPECT_LT(growth, frameMiB / 8) << "frame " << frameMiB << " MiB";
    }
}

TEST(ImageObject, ASixteenBitPictureDrawnUntouchedReachesTheFrameWithItsOwnValues)
{
    registerMedia();
    const std::string path = writeDeepPicture("deep-untouched.png");
    auto source = MImage::Create();
    ASSERT_TRUE(source->load(path, 0));
    const auto& picture = pixelsOf(source);
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as it is");
        // Its box at (10, 5) in a transparent frame, the picture at its own size.
        const auto object = placed<OImageFileObject>(30, 15, 40, 20);
        object->getImageFile()->setValue(path);
        object->getFlipX()->setValue(mirrored);
        const auto frame = makeImage(60, 40, 4, 0.0f);
        ASSERT_TRUE(paintTask(object, frame)->execute());
        const auto& pixels = pixelsOf(frame);
        int wrong = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                for (int c = 0; c < 4; ++c) {
                    const float expected = c == 3 ? 255.0f : picture(mirrored ? 39 - x : x, y, 0, c);
                    if (pixels(10 + x, 5 + y, 0, c) != expected)
                        ++wrong;
                }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(at(frame, 9, 5), (std::vector<float>{0, 0, 0, 0}));
        EXPECT_EQ(at(frame, 50, 24), (std::vector<float>{0, 0, 0, 0}));
    }
}

// A photograph's worth of pixels is laid into the frame in bands of rows on several threads: every row once,
// each with the picture's own values where it is opaque, and what a half-transparent picture or half the
// opacity makes of the frame below is what one band of all the rows makes of it.
TEST(ImageObject, ALargePictureIsLaidInBandsWithEveryRowOnce)
{
    registerMedia();
    constexpr int width = 420;
    constexpr int height = 300;
    for (const int channels : {3, 4}) {
        const auto source = makeImage(width, height, channels, 0.0f);
        auto& values = pixelsOf(source);
        cimg_forXYC(values, x, y, c) values(x, y, 0, c) =
            c == 3 ? float((x * 7 + y * 3) % 256) : 0.25f * float((x * (c + 1) + y * (5 - c)) % 1021);
        const std::string path = scratchPath("large-" + std::to_string(channels) + ".tif");
        ASSERT_TRUE(source->save(path, NMedia::Bits16));
        auto picture = MImage::Create();
        ASSERT_TRUE(picture->load(path, 0));
        for (const bool mirrored : {false, true})
            for (const double opacity : {1.0, 0.5}) {
                SCOPED_TRACE(std::to_string(channels) + " channels" + (mirrored ? ", mirrored" : "") +
                             ", opacity " + std::to_string(opacity));
                // The box reaches past the frame's left and lower edges.
                const auto object = placed<OImageFileObject>(190, 180, width, height);
                object->getImageFile()->setValue(path);
                object->getFlipX()->setValue(mirrored);
                object->getOpacity()->setValue(opacity);
                const auto laid = [&](const NCore::BandSchedule::Settings& settings) {
                    const NCore::BandSchedule::Override schedule(settings);
                    auto frame = makeImage(400, 250, 4, 60.0f);
                    pixelsOf(frame).get_shared_channel(3).fill(128.0f);
                    EXPECT_TRUE(paintTask(object, frame)->execute());
                    return frame;
                };
                NCore::ThreadPool pool(4);
                const auto banded = laid({&pool, 4, 7});
                const auto whole = laid({&pool, 1, height});
                EXPECT_EQ((pixelsOf(banded) - pixelsOf(whole)).abs().max(), 0.0f);
                if (channels == 4 || opacity < 1.0)
                    continue;
                int wrong = 0;
                for (int y = 0; y < 250; ++y)
                    for (int x = 0; x < 400; ++x) {
                        const int px = x + 20;
                        const int py = y - 30;
                        const bool inside = py >= 0 && px < width;
                        for (int c = 0; c < 4; ++c) {
                            const float expected =
                                !inside
                                    ? (c == 3 ? 128.0f : 60.0f)
                                    : (c == 3 ? 255.0f
                                              : pixelsOf(picture)(mirrored ? width - 1 - px : px, py, 0, c));
                            wrong += pixelsOf(banded)(x, y, 0, c) != expected;
                        }
                    }
                EXPECT_EQ(wrong, 0);
            }
    }
}

// The bands of a frame an export composes one by one hold the picture they draw for one another through
// what the frame's run hands to their runs in their contexts (FramesHeld), on whichever thread each runs:
// the picture is read once across the bands, laid from its file's samples where it covers them at its own
// size and drawn from its floats where it is half transparent, and every band is the whole frame's rows.
// Without such a hold each band reads the picture.
TEST(ImageObject, TheBandsOfAFrameReadItsPictureOnceThroughTheHoldInTheirContexts)
{
    registerMedia();
    constexpr int width = 200;
    constexpr int height = 120;
    constexpr int bandRows = 40;
    const std::string path = scratchPath("bands.png");
    ASSERT_TRUE(ZavrekTest::writePng(path, width, height, 3, [](unsigned x, unsigned y, unsigned c) {
        return (x * 7u + y * 13u + c * 50u) % 256u;
    }));
    for (const double opacity : {1.0, 0.5})
        for (const bool held : {true, false}) {
            SCOPED_TRACE(std::string(held ? "held" : "not held") + ", opacity " + std::to_string(opacity));
            const auto object = placed<OImageFileObject>(width / 2.0, height / 2.0, width, height);
            object->getImageFile()->setValue(path);
            object->getOpacity()->setValue(opacity);
            const auto runOf = [&](const NMedia::FramesHeld::Shared& hold) {
                auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
                (void)context->setFrameScaleValue(1.0f);
                context->setRunHold(hold);
                return context;
            };
            const auto whole = makeImage(width, height, 4, 60.0f);
            renderOnto(object, runOf(nullptr), whole);
            const auto hold = held ? NMedia::FramesHeld::Create() : nullptr;
            const uint64_t before = NMedia::DecodedImage::tally().pictures;
            for (int top = 0; top < height; top += bandRows) {
                const auto band = makeImage(width, bandRows, 4, 60.0f);
                band->setFramePlace(0, top, width, height);
                const auto context = runOf(hold);
                std::thread([&] { renderOnto(object, context, band); }).join();
                const auto rows = pixelsOf(whole).get_crop(0, top, width - 1, top + bandRows - 1);
                EXPECT_EQ((pixelsOf(band) - rows).abs().max(), 0.0f) << "rows from " << top;
            }
            EXPECT_EQ(NMedia::DecodedImage::tally().pictures - before, held ? 1u : 3u);
        }
}

// A picture that covers a black frame at its own size is read straight into the frame: the frame comes out
// as laying the picture over it makes it, for pictures of every layout. A picture that cannot be read
// leaves the frame as it was: black, or with the drawing it held.
TEST(ImageObject, APictureCoveringABlackFrameComesOutAsLaidOverIt)
{
    registerMedia();
    constexpr unsigned width = 64;
    constexpr unsigned height = 40;
    const auto sample = [](unsigned x, unsigned y, unsigned c) {
        return (x * 7u + y * 13u + c * 50u) % 256u;
    };
    struct Case
    {
        const char* what;
        unsigned channels;
        unsigned frameChannels;
    };
    const Case cases[] = {{"colour", 3, 4},
                          {"colour on a frame without alpha", 3, 3},
                          {"grey", 1, 4},
                          {"colour and alpha", 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = scratchPath(std::string("covering-") + std::to_string(c.channels) + "-" +
                                             std::to_string(c.frameChannels) + ".png");
        ASSERT_TRUE(ZavrekTest::writePng(path, width, height, c.channels, sample));
        const auto object = placed<OImageFileObject>(width / 2.0, height / 2.0, width, height);
        object->getImageFile()->setValue(path);
        const auto frame = makeImage(width, height, c.frameChannels, 0.0f);
        ASSERT_TRUE(paintTask(object, frame)->execute());
        const auto& pixels = pixelsOf(frame);
        int wrong = 0;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                const float alpha = c.channels == 4 ? float(sample(x, y, 3)) : 255.0f;
                for (unsigned k = 0; k < 3; ++k) {
                    const float colour = float(sample(x, y, c.channels >= 3 ? k : 0));
                    wrong += pixels(x, y, 0, k) != (alpha > 0.0f ? colour : 0.0f);
                }
                if (c.frameChannels == 4)
                    wrong += std::abs(pixels(x, y, 0, 3) - alpha) > 0.001f;
            }
        EXPECT_EQ(wrong, 0);
    }

    // Whole, its chunks of their lengths, but a byte of its pixels' chunk changed near the end: the reader
    // has stored rows when it finds the checksum wrong.
    constexpr unsigned side = 640;
    const std::string damaged = scratchPath("covering-damaged.png");
    ASSERT_TRUE(ZavrekTest::writePng(damaged, side, side, 3, sample));
    std::string bytes = ZavrekTest::readBytes(damaged);
    bytes[bytes.size() * 9 / 10] = static_cast<char>(bytes[bytes.size() * 9 / 10] ^ 0x5a);
    ASSERT_TRUE(ZavrekTest::writeBytes(damaged, bytes));
    for (const float before : {0.0f, 77.0f}) {
        SCOPED_TRACE(before);
        const auto object = placed<OImageFileObject>(side / 2.0, side / 2.0, side, side);
        object->getImageFile()->setValue(damaged);
        const auto frame = makeImage(side, side, 4, before);
        ASSERT_TRUE(paintTask(object, frame)->execute());
        EXPECT_EQ(pixelsOf(frame).min(), before);
        EXPECT_EQ(pixelsOf(frame).max(), before);
    }
}

// A picture larger than a new frame, cropped by it (its corner 50 pixels up and left of the frame's), as an
// export lays a photograph in one-shot work: the new frame holds no memory while the picture is decoded,
// and the picture gives its rows back as they are laid, so that the two take well below both together; the
// frame comes out as the picture laid over it, as it does over a frame drawn on already.
TEST(ImageObject, APictureLaidOnANewFrameTakesLittleMoreMemoryThanTheFrame)
{
    registerMedia();
    constexpr unsigned width = 2000;
    constexpr unsigned height = 4000;
    const auto sample = [](unsigned x, unsigned y, unsigned c) {
        return (x * 7u + y * 13u + c * 50u) % 256u;
    };
    const std::string path = scratchPath("cropped-photograph.png");
    ASSERT_TRUE(ZavrekTest::writePng(path, width, height, 3, sample));
    const long pictureMiB = long(width) * height * 3 * sizeof(float) >> 20;
    const long frameMiB = long(width - 100) * (height - 100) * 4 * sizeof(float) >> 20;
    NCore::ThreadPool pool(2);
    const NCore::BandSchedule::Override schedule({&pool, 2, 0});
    for (const bool drawnOn : {false, true}) {
        SCOPED_TRACE(drawnOn ? "a frame drawn on" : "a new frame");
        // The export makes its frame in the run that lays the picture.
        const NCore::OneShotRun::Scope work(true);
        const auto object = placed<OImageFileObject>(width / 2.0 - 50, height / 2.0 - 50, width, height);
        object->getImageFile()->setValue(path);
        const ZavrekTest::PeakMemory peak;
        const auto frame = drawnOn ? makeImage(int(width) - 100, int(height) - 100, 4, 60.0f)
                                   : MImage::Create(int(width) - 100, int(height) - 100, 1, 4);
        ASSERT_TRUE(paintTask(object, frame)->execute());
        const long growth = peak.growthMiB();
        const auto& pixels = pixelsOf(frame);
        int wrong = 0;
        cimg_forXYC(pixels, x, y, c) wrong +=
            pixels(x, y, 0, c) != (c == 3 ? 255.0f : float(sample(unsigned(x) + 50, unsigned(y) + 50, c)));
        EXPECT_EQ(wrong, 0);
        if (peak.available() && !drawnOn) {
            EXPECT_LT(growth, (frameMiB + pictureMiB) * 17 / 20)
                << "frame " << frameMiB << " MiB, picture " << pictureMiB << " MiB";
        }
    }
}

TEST(ImageObject, ASixteenBitPictureDrawnTransformedStaysOffTheEightBitGrid)
{
    registerMedia();
    const std::string path = writeDeepPicture("deep-transformed.png");
    struct Case
    {
        const char* what;
        double rotate;
        double width;
        uint64_t blend;
        double opacity;
        float previewScale;
    };
    // Laid into the frame in floats (turned, scaled, at half opacity, in a preview at half scale) and drawn
    // through the painter on a deep drawing (multiplied).
    const Case cases[] = {
        {"turned", 30, 40, 0, 1.0, 0.0f},
        {"scaled", 0, 80, 0, 1.0, 0.0f},
        {"at half opacity", 0, 40, 0, 0.5, 0.0f},
        {"multiplied", 0, 40, 3, 1.0, 0.0f},
        {"multiplied and turned", 30, 40, 3, 1.0, 0.0f},
        {"in a preview", 0, 40, 0, 1.0, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto object = placed<OImageFileObject>(50, 30, c.width, c.width / 2.0);
        object->getImageFile()->setValue(path);
        object->getResize()->setValue("Stretch");
        object->getRotate()->setValue(c.rotate);
        object->getBlend()->setCurrentIndex(c.blend);
        object->getOpacity()->setValue(c.opacity);
        const auto context = NProcess::MOperationContext::Create(object, nullptr, nullptr, nullptr);
        if (c.previewScale > 0.0f) {
            context->setIsPreviewValue(true);
            context->setFrameScaleValue(c.previewScale);
        }
        // On white, through 8 bits every value would be a whole number.
        const auto frame = render(object, context);
        const auto& pixels = pixelsOf(frame);
        const int cx = c.previewScale > 0.0f ? 25 : 50;
        const int cy = c.previewScale > 0.0f ? 15 : 30;
        int fractions = 0;
        int values = 0;
        for (int y = cy - 3; y < cy + 3; ++y)
            for (int x = cx - 3; x < cx + 3; ++x)
                for (int channel = 0; channel < 3; ++channel) {
                    ++values;
                    if (pixels(x, y, 0, channel) != std::trunc(pixels(x, y, 0, channel)))
                        ++fractions;
                }
        EXPECT_GT(fractions, values * 9 / 10);
    }

    // Over a grey between the steps of 8 bits, half the opacity lays half the picture over it, and the
    // multiplied picture is the product of both; what the picture does not reach keeps its value.
    auto source = MImage::Create();
    ASSERT_TRUE(source->load(path, 0));
    constexpr float grey = 120.37f;
    for (const uint64_t blend : {0u, 3u}) {
        SCOPED_TRACE(blend);
        const auto object = placed<OImageFileObject>(50, 30, 40, 20);
        object->getImageFile()->setValue(path);
        object->getBlend()->setCurrentIndex(blend);
        object->getOpacity()->setValue(blend == 0 ? 0.5 : 1.0);
        const auto frame = makeImage(100, 60, 4, grey);
        pixelsOf(frame).get_shared_channel(3).fill(255.0f);
        ASSERT_TRUE(paintTask(object, frame)->execute());
        for (int channel = 0; channel < 3; ++channel) {
            const float picture = pixelsOf(source)(7, 6, 0, channel);
            const float expected = blend == 0 ? 0.5f * picture + 0.5f * grey : picture * grey / 255.0f;
            EXPECT_NEAR(pixelsOf(frame)(37, 26, 0, channel), expected, 0.01f) << channel;
        }
        EXPECT_EQ(at(frame, 1, 1), (std::vector<float>{grey, grey, grey, 255.0f}));
    }
}
