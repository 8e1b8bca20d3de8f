// The resize of composed frames and the canvas size transform of image documents.

#include "ImageProcessTestTypes.h"

#include "Core/BandSchedule.h"
#include "Core/OneShotRun.h"
#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MImageDocument.h"
#include "ImageModel/MImageDocumentFrame.h"
#include "ImageProcess/ImageShrink.h"
#include "ImageProcess/OImageCanvasResize.h"
#include "ImageProcess/OImageResize.h"
#include "Media/Toolkit/SpareImages.h"
#include "PeakMemory.h"
#include "Process/MTaskController.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MPoint2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace ImageProcessTest;
using namespace NImage;
using NReflection::MObjectVector;

namespace {

// A picture whose value at (x, y) in every channel but alpha is x, so that crops and margins show.
MImage::Shared ramp(int width, int height, int channels)
{
    auto image = makeImage(width, height, channels, 255.0f);
    auto& pixels = pixelsOf(image);
    const int colours = channels == 4 ? 3 : channels;
    cimg_forXYC(pixels, x, y, c) if (c < colours) pixels(x, y, 0, c) = static_cast<float>(x);
    return image;
}

} // namespace

TEST(ImageResize, EachMethodGivesItsSize)
{
    struct Case
    {
        const char* method;
        int width, height, a, b;
        double scale;
        NCore::Point2D expected;
    };
    const Case cases[] = {
        {"Fit", 1000, 500, 800, 600, 1, {800, 400}},
        {"Fit Exact", 1000, 500, 800, 600, 1, {800, 600}},
        {"Fill", 1000, 500, 800, 600, 1, {800, 600}},
        {"Stretch", 1000, 500, 800, 600, 1, {800, 600}},
        {"Scale", 1001, 1001, 800, 600, 0.5, {500, 500}},
        {"Scale", 1001, 1001, 800, 600, 0.0, {1, 1}},
        {"None", 1000, 500, 800, 600, 1, {1000, 500}},
        {"Sideways", 1000, 500, 800, 600, 1, {1000, 500}},
        // The size the picture has, and a size without pixels, leave it alone whatever the method.
        {"Scale", 1000, 500, 1000, 500, 0.5, {1000, 500}},
        {"Stretch", 1000, 500, 0, 600, 1, {1000, 500}},
        {"Fill", 1000, 500, 800, 0, 1, {1000, 500}},
    };
    for (const auto& c : cases) {
        const auto image = makeImage(c.width, c.height, 3, 9.0f);
        std::string error;
        ASSERT_TRUE(OImageResize::resizeImage(*image, c.a, c.b, c.scale, c.method, &error)) << c.method;
        EXPECT_EQ(sizeOf(image), c.expected) << c.method << " " << c.a << "x" << c.b << " scale " << c.scale;
        EXPECT_EQ(pixelsOf(image).width(), static_cast<int>(c.expected.x)) << c.method;
    }
}

TEST(ImageResize, FillCropsAboutTheCentreAndFitExactPadsWithZeros)
{
    // Fill: 1000 x 500 becomes 1200 x 600 and keeps its columns 200 to 999.
    const auto fill = ramp(1000, 500, 3);
    ASSERT_TRUE(OImageResize::resizeImage(*fill, 800, 600, 1, "Fill", nullptr));
    const auto wide = ramp(1000, 500, 3);
    pixelsOf(wide).resize(1200, 600, -100, -100, 3);
    EXPECT_EQ(pixelsOf(fill)(0, 300, 0, 0), pixelsOf(wide)(200, 300, 0, 0));
    EXPECT_EQ(pixelsOf(fill)(799, 10, 0, 1), pixelsOf(wide)(999, 10, 0, 1));

    // Fit Exact: the 800 x 400 picture at rows 100 to 499, black and transparent around it.
    const auto padded = ramp(1000, 500, 4);
    ASSERT_TRUE(OImageResize::resizeImage(*padded, 800, 600, 1, "Fit Exact", nullptr));
    const auto& pixels = pixelsOf(padded);
    ASSERT_EQ(pixels.spectrum(), 4);
    for (const int row : {0, 99, 500, 599})
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(pixels.get_shared_row(row, 0, c).max(), 0.0f) << "row " << row << " channel " << c;
    EXPECT_EQ(pixels(400, 100, 0, 3), 255.0f);
    EXPECT_EQ(pixels(400, 499, 0, 3), 255.0f);

    // The same aspect ratio needs no margins: the buffer stays the one resized in place.
    const auto same = makeImage(400, 300, 3, 1.0f);
    const void* buffer = same->getImage();
    ASSERT_TRUE(OImageResize::resizeImage(*same, 800, 600, 1, "Fit Exact", nullptr));
    EXPECT_EQ(sizeOf(same), (NCore::Point2D{800, 600}));
    EXPECT_EQ(same->getImage(), buffer);
}

TEST(ImageResize, RefusesAResultBeyondThePixelLimit)
{
    const uint64_t limit = MImage::getPixelLimit();
    MImage::setPixelLimit(1000);
    const auto image = makeImage(10, 10, 3, 5.0f);
    std::string error;
    EXPECT_FALSE(OImageResize::resizeImage(*image, 100, 100, 1, "Stretch", &error));
    MImage::setPixelLimit(limit);
    EXPECT_NE(error.find("larger than the image size limit"), std::string::npos) << error;
    EXPECT_EQ(sizeOf(image), (NCore::Point2D{10, 10}));
}

TEST(ImageResize, RunsOnTheFirstImageOfTheFrameOutputs)
{
    const auto resize = OImageResize::Create();
    EXPECT_FALSE(resize->getCustomSize()->getIsEnabledValue());
    EXPECT_EQ(resize->getCustomSize()->getAbsoluteValue(), (NCore::Point2D{800, 600}));
    resize->getResizeMethod()->setValue("Stretch");
    resize->getCustomSize()->setAbsoluteValue(NCore::Point2D{64.9, 32.2});
    const auto image = makeImage(20, 10, 3, 5.0f);
    auto outputs = MObjectVector::Create();
    outputs->addItem(image);
    auto task = operationTask(resize, nullptr);
    task->setOutputObject(outputs);
    ASSERT_TRUE(resize->execute(task));
    EXPECT_EQ(sizeOf(image), (NCore::Point2D{64, 32}));

    // An abort stops it before the picture is touched; no picture is nothing to do.
    resize->getCustomSize()->setAbsoluteValue(NCore::Point2D{10, 10});
    ASSERT_TRUE(task->getController()->abort());
    EXPECT_FALSE(resize->execute(task));
    EXPECT_EQ(sizeOf(image), (NCore::Point2D{64, 32}));
    EXPECT_TRUE(resize->execute(operationTask(resize, nullptr)));
}

namespace {

struct CanvasDocument
{
    MImageDocument::Shared document = MImageDocument::Create();
    MImageDocumentFrame::Shared frame = MImageDocumentFrame::Create();
    OImageCanvasResize::Shared resize = OImageCanvasResize::Create();
    NProcess::MOperationTask::Shared task;

    CanvasDocument(uint32_t width, uint32_t height)
    {
        EXPECT_TRUE(document->initializeCanvas(width, height));
        frame->setDocument(document);
        task = operationTask(resize, nullptr, frame);
        EXPECT_TRUE(initializeFor(resize, task));
    }
    MImageCanvas::Shared canvas() const { return document->getCanvas(); }
    void edit(const NCore::Point2D& size)
    {
        resize->getSize()->setAbsoluteValue(size);
        EXPECT_TRUE(resize->parameterChanged(resize->getSize(), task->getContext()));
    }
};

} // namespace

TEST(CanvasSize, StartsAtTheCanvasSizeOnce)
{
    CanvasDocument doc(1024, 768);
    const auto size = doc.resize->getSize();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->getAbsoluteValue(), (NCore::Point2D{1024, 768}));
    EXPECT_EQ(size->getAbsoluteDefaultValue(), (NCore::Point2D{1024, 768}));
    EXPECT_EQ(size->getAbsoluteMax(), (NCore::Point2D{10000, 10000}));
    doc.canvas()->setWidthValue(50);
    ASSERT_TRUE(initializeFor(doc.resize, doc.task));
    EXPECT_EQ(doc.resize->getSize(), size);
    EXPECT_EQ(size->getAbsoluteValue(), (NCore::Point2D{1024, 768}));

    // No document: a size of nothing.
    const auto lone = OImageCanvasResize::Create();
    ASSERT_TRUE(initializeFor(lone, operationTask(lone, nullptr)));
    EXPECT_EQ(lone->getSize()->getAbsoluteValue(), (NCore::Point2D{0, 0}));
    EXPECT_TRUE(lone->execute(operationTask(lone, nullptr)));
}

TEST(CanvasSize, AnEditSetsTheCanvasWithinItsBounds)
{
    CanvasDocument doc(1024, 768);
    doc.canvas()->setImage(makeImage(1024, 768, 4, 1.0f));
    doc.edit({1200, 800});
    EXPECT_EQ(doc.canvas()->getWidthValue(), 1200u);
    EXPECT_EQ(doc.canvas()->getHeightValue(), 800u);
    EXPECT_FALSE(doc.canvas()->getImage());
    const auto size = doc.resize->getSize();
    EXPECT_EQ(size->getAbsoluteMax(), (NCore::Point2D{10000, 8000}));
    EXPECT_EQ(size->getPercentileMax(), (NCore::Point2D{1000, 1000}));
    EXPECT_EQ(size->getAbsoluteDefaultValue(), (NCore::Point2D{1200, 800}));

    struct Case
    {
        NCore::Point2D edit;
        uint64_t width, height;
    };
    const Case cases[] = {{{640.7, 480.2}, 640, 480}, {{0, 0}, 1, 1}, {{0.4, 3}, 1, 3}};
    for (const auto& c : cases) {
        doc.edit(c.edit);
        EXPECT_EQ(doc.canvas()->getWidthValue(), c.width) << c.edit.x;
        EXPECT_EQ(doc.canvas()->getHeightValue(), c.height) << c.edit.y;
    }
    // A size past the largest side, as a project file may hold it, is held at the largest side.
    doc.resize->getSize()->setMPoint2D(NReflection::MPoint2D::Create(NCore::Point2D{50000, 20}));
    EXPECT_TRUE(doc.resize->parameterChanged(doc.resize->getSize(), doc.task->getContext()));
    EXPECT_EQ(doc.canvas()->getWidthValue(), 10000u);
    EXPECT_EQ(doc.canvas()->getHeightValue(), 20u);
}

TEST(CanvasSize, AParameterOfNoRunnableChangesNothing)
{
    CanvasDocument doc(300, 200);
    const auto stray = MSizeParameter::Create("Size", NCore::Point2D{5, 5});
    EXPECT_FALSE(doc.resize->parameterChanged(stray, doc.task->getContext()));
    EXPECT_EQ(doc.canvas()->getWidthValue(), 300u);

    // A stop request is all its execution looks at.
    EXPECT_TRUE(doc.resize->execute(doc.task));
    ASSERT_TRUE(doc.task->getController()->abort());
    EXPECT_FALSE(doc.resize->execute(doc.task));
}

// The banded shrink gives the toolkit's linear resize to the last bit, on one thread and on several, for
// shrinks along either axis or both, by fractions and by whole factors, in every channel count.
// The rows of a shrink made band by band from parts of the picture that hold only the rows each band
// reads are the whole shrink's rows, to the bit: landscapes and portraits, a side kept, a pixel thin.
TEST(ImageResize, AShrinkMadeByRowsFromPartsIsTheWholeShrink)
{
    struct Case
    {
        int width, height, channels, toWidth, toHeight, bandRows;
    };
    const Case cases[] = {
        {480, 320, 4, 432, 288, 50}, {320, 480, 3, 288, 432, 7}, {480, 480, 3, 480, 432, 100},
        {301, 203, 2, 7, 3, 1},      {97, 900, 4, 97, 1, 1},     {1, 400, 1, 1, 360, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                     std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
        ToolkitImage source(c.width, c.height, 1, c.channels);
        cimg_forXYC(source, x, y, k) source(x, y, 0, k) =
            float((x * 37 + y * 101 + k * 53) % 256) + 0.125f * (x % 7);
        ToolkitImage whole(source);
        ASSERT_TRUE(ImageShrink::shrink(whole, c.toWidth, c.toHeight));
        for (int first = 0; first < c.toHeight; first += c.bandRows) {
            const unsigned last = unsigned(std::min(c.toHeight, first + c.bandRows));
            const ImageShrink::Rows rows =
                ImageShrink::sourceRows(unsigned(c.height), unsigned(c.toHeight), unsigned(first), last);
            ASSERT_LT(rows.first, rows.last);
            ASSERT_LE(rows.last, unsigned(c.height));
            // A part with a row more above, as a band of a frame may hold.
            const unsigned top = rows.first > 0 ? rows.first - 1 : 0;
            const ToolkitImage part = source.get_rows(int(top), int(rows.last) - 1);
            ToolkitImage made;
            ASSERT_TRUE(ImageShrink::shrinkRows(part, top, unsigned(c.height), c.toWidth, c.toHeight,
                                                unsigned(first), last, made));
            ASSERT_EQ(made.width(), c.toWidth);
            ASSERT_EQ(made.height(), int(last) - first);
            ASSERT_EQ(made.spectrum(), c.channels);
            for (int k = 0; k < c.channels; ++k)
                EXPECT_EQ(0, std::memcmp(made.data(0, 0, 0, k), whole.data(0, unsigned(first), 0, k),
                                         std::size_t(made.width()) * made.height() * sizeof(float)))
                    << "rows " << first << " to " << last << ", channel " << k;
            // A part without the rows the band reads is refused.
            if (rows.last - rows.first > 1) {
                ToolkitImage refused;
                EXPECT_FALSE(ImageShrink::shrinkRows(source.get_rows(int(rows.first) + 1, int(rows.last) - 1),
                                                     rows.first + 1, unsigned(c.height), c.toWidth,
                                                     c.toHeight, unsigned(first), last, refused));
            }
        }
    }
}

TEST(ImageResize, BandedShrinkGivesTheToolkitsValues)
{
    struct Case
    {
        int width, height, channels, toWidth, toHeight;
    };
    const Case cases[] = {
        {480, 480, 4, 432, 432}, {480, 480, 3, 432, 480}, {480, 480, 3, 480, 432}, {301, 203, 1, 7, 3},
        {100, 99, 2, 99, 98},    {64, 64, 4, 1, 1},       {640, 40, 3, 320, 20},   {5, 900, 4, 5, 1},
    };
    for (const auto& c : cases) {
        ToolkitImage source(c.width, c.height, 1, c.channels);
        cimg_forXYC(source, x, y, k) source(x, y, 0, k) =
            float((x * 37 + y * 101 + k * 53) % 256) + 0.125f * (x % 7);
        const ToolkitImage expected =
            source.get_resize(c.toWidth, c.toHeight, -100, -100, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f);
        for (const int threads : {1, 8}) {
            NCore::ThreadPool pool(threads);
            const NCore::BandSchedule::Override schedule({&pool, threads, threads == 1 ? 0 : 3});
            ToolkitImage shrunk(source);
            ASSERT_TRUE(ImageShrink::shrink(shrunk, c.toWidth, c.toHeight)) << c.width << "x" << c.height;
            ASSERT_EQ(shrunk.width(), expected.width());
            ASSERT_EQ(shrunk.height(), expected.height());
            ASSERT_EQ(shrunk.spectrum(), expected.spectrum());
            EXPECT_EQ(0, std::memcmp(shrunk.data(), expected.data(), expected.size() * sizeof(float)))
                << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight << " on "
                << threads;
        }
    }
    // A plane of one whole value throughout (the alpha of an opaque picture, black) is filled with it rather
    // than averaged; the values are still the toolkit's, the planes beside it too, and a fraction is
    // averaged as the toolkit rounds it.
    const struct
    {
        int width, height, channels, toWidth, toHeight;
        float value;
    } flats[] = {{480, 480, 4, 432, 432, 255.0f},
                 {301, 203, 2, 7, 3, 0.0f},
                 {97, 1, 3, 13, 1, -3.0f},
                 {301, 203, 2, 7, 3, 0.3f},
                 {97, 1, 3, 13, 1, 1e-7f}};
    for (const auto& c : flats) {
        ToolkitImage source(c.width, c.height, 1, c.channels);
        cimg_forXYC(source, x, y, k) source(x, y, 0, k) =
            k + 1 == c.channels ? c.value : float((x * 37 + y * 101 + k * 53) % 256);
        const ToolkitImage expected =
            source.get_resize(c.toWidth, c.toHeight, -100, -100, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f);
        ToolkitImage shrunk(source);
        ASSERT_TRUE(ImageShrink::shrink(shrunk, c.toWidth, c.toHeight));
        EXPECT_EQ(0, std::memcmp(shrunk.data(), expected.data(), expected.size() * sizeof(float)))
            << c.width << "x" << c.height << " of " << c.value;
        const float* last = shrunk.data(0, 0, 0, c.channels - 1);
        if (c.value == std::trunc(c.value)) {
            EXPECT_TRUE(std::all_of(last, last + std::size_t(c.toWidth) * c.toHeight,
                                    [&c](float v) { return v == c.value; }));
        }
    }
    // One value off the flat changes its plane as the toolkit's average does.
    ToolkitImage nearly(64, 64, 1, 4, 255.0f);
    nearly(63, 63, 0, 3) = 0.0f;
    const ToolkitImage nearlyExpected = nearly.get_resize(32, 32, -100, -100, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(ImageShrink::shrink(nearly, 32, 32));
    EXPECT_EQ(0, std::memcmp(nearly.data(), nearlyExpected.data(), nearlyExpected.size() * sizeof(float)));
    EXPECT_LT(nearly(31, 31, 0, 3), 255.0f);

    // An enlargement, or the same size, is the toolkit's own.
    const ToolkitImage picture(10, 10, 1, 3, 1.0f);
    EXPECT_FALSE(ImageShrink::takes(picture, 11, 9));
    EXPECT_FALSE(ImageShrink::takes(picture, 10, 10));
    EXPECT_TRUE(ImageShrink::takes(picture, 10, 9));
}

// An export's shrink of a large frame (one-shot work): each channel of the frame gives its memory back once
// it is shrunk, so that the result adds about a channel to what the frame held, not a whole picture; the
// values are the toolkit's still. While a run keeps spare buffers the frame stays whole for its next frame,
// and a live render's frame stays whole for the render after it.
TEST(ImageResize, AShrinkAddsAChannelOfItsResultToTheFrame)
{
    ToolkitImage source(2400, 2000, 1, 4);
    cimg_forXYC(source, x, y, k) source(x, y, 0, k) = float((x * 13 + y * 7 + k * 61) % 256);
    const ToolkitImage expected = source.get_resize(2160, 1800, -100, -100, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    const long resultMiB = long(expected.size() * sizeof(float)) >> 20;
    struct Case
    {
        bool oneShot;
        bool keeping;
    };
    for (const Case& run : {Case{true, false}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(run.oneShot ? "one-shot work" : "a live render") +
                     (run.keeping ? ", spares kept" : ", no spares kept"));
        const NCore::OneShotRun::Scope work(run.oneShot);
        std::unique_ptr<NMedia::SpareImages::Keeping> keep;
        if (run.keeping)
            keep = std::make_unique<NMedia::SpareImages::Keeping>(1);
        ToolkitImage shrunk(source);
        const ZavrekTest::PeakMemory peak;
        ASSERT_TRUE(ImageShrink::shrink(shrunk, 2160, 1800));
        const long growth = peak.growthMiB();
        EXPECT_EQ(0, std::memcmp(shrunk.data(), expected.data(), expected.size() * sizeof(float)));
        if (!peak.available())
            continue;
        if (run.oneShot && !run.keeping) {
            EXPECT_LT(growth, resultMiB / 2);
        } else {
            EXPECT_GE(growth, resultMiB * 3 / 4);
        }
    }
}
