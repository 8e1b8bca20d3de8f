// The normal blend every image plug-in draws with, and the composition of the documents of one frame.

#include "ImageProcessTestTypes.h"

#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MImageDocumentFrame.h"
#include "ImageOperation/ImageBlend.h"
#include "ImageProcess/MComposeImageDocument.h"
#include "Process/MTaskController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace ImageProcessTest;
using namespace NImage;

namespace {

// Channels hold values on a 0 to 255 scale, with alpha as the fourth. The shared channels are
// views of the image's own memory, so each fill writes straight into the picture that is returned.
ToolkitImage rgba(int width, int height, float r, float g, float b, float a)
{
    ToolkitImage image(width, height, 1, 4);
    image.get_shared_channel(0).fill(r);
    image.get_shared_channel(1).fill(g);
    image.get_shared_channel(2).fill(b);
    image.get_shared_channel(3).fill(a);
    return image;
}

// Gives one value per channel in channel order, so comparing the result with a four-value vector
// also checks that the picture has four channels.
std::vector<float> pixelAt(const ToolkitImage& image, int x, int y)
{
    std::vector<float> values;
    for (int c = 0; c < image.spectrum(); ++c)
        values.push_back(image(x, y, 0, c));
    return values;
}

// A compose operation run for a document frame, on the frame so far (output) and the document's picture.
struct ComposeRun
{
    MComposeImageDocument::Shared compose = MComposeImageDocument::Create();
    NProcess::MOperationTask::Shared task;

    // The opacity is a percentage and is set before the task is made. A null output leaves the
    // task without a frame so far, which is the case of the first document drawn into a frame.
    ComposeRun(const MImage::Shared& input, const NReflection::MObject::Shared& output, int opacity = 100)
    {
        compose->getOpacity()->setValue(opacity);
        task = operationTask(compose, input, MImageDocumentFrame::Create());
        if (output)
            task->setOutputObject(output);
    }
    bool run() { return compose->execute(task); }
    // Read from the task after the run, because the composition may put another object there than
    // the one handed in, as it does for a picture that a canvas keeps.
    MImage::Shared result() const { return MImage::Cast(task->getOutputObject()); }
};

} // namespace

TEST(NormalBlend, LaysTheLayerOverByItsAlphaAndWeight)
{
    struct Case
    {
        const char* name;
        std::vector<float> layer;
        std::vector<float> below;
        float opacity;
        std::vector<float> expected;
    };
    // With half weight over opaque, the black layer adds nothing and half of the base stays: 200
    // becomes 100. Over a transparent pixel the base colour has no say, so the layer's colour
    // arrives undimmed and the weight shows in the alpha alone: 255 * 0.5 = 127.5. Weight 0 over
    // transparent ends with alpha 0, where a division by the resulting alpha would spoil the
    // colour; the base must come back unchanged.
    const Case cases[] = {
        {"opaque over opaque", {10, 20, 30, 255}, {200, 100, 50, 255}, 1.0f, {10, 20, 30, 255}},
        {"half weight over opaque", {0, 0, 0, 255}, {200, 100, 50, 255}, 0.5f, {100, 50, 25, 255}},
        {"over transparent", {10, 20, 30, 255}, {0, 0, 0, 0}, 0.5f, {10, 20, 30, 127.5f}},
        {"weight 0 over transparent", {10, 20, 30, 255}, {1, 2, 3, 0}, 0.0f, {1, 2, 3, 0}},
        {"weight 0 over opaque", {10, 20, 30, 255}, {1, 2, 3, 255}, 0.0f, {1, 2, 3, 255}},
        {"transparent layer", {10, 20, 30, 0}, {1, 2, 3, 255}, 1.0f, {1, 2, 3, 255}},
    };
    for (const auto& c : cases) {
        auto layer = rgba(1, 1, c.layer[0], c.layer[1], c.layer[2], c.layer[3]);
        auto below = rgba(1, 1, c.below[0], c.below[1], c.below[2], c.below[3]);
        // The blend writes into its second argument, so each case builds a new base and reads the
        // result from it.
        blendNormal(layer, below, c.opacity, 0, 0, nullptr);
        const auto got = pixelAt(below, 0, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-3) << c.name << " channel " << i;
    }

    // Without alpha each channel is covered by itself times the weight.
    ToolkitImage grey(1, 1, 1, 3, 255.0f);
    ToolkitImage base(1, 1, 1, 3, 100.0f);
    // Worked through: the layer covers 255 * 0.5 = 127.5, the base keeps (255 - 127.5) / 255 =
    // half of its 100, and the sum is 50 + 127.5 = 177.5.
    blendNormal(grey, base, 0.5f, 0, 0, nullptr);
    EXPECT_NEAR(base(0, 0, 0, 1), (255.0 - 127.5) * 100.0 / 255.0 + 127.5, 1e-3);
}

TEST(NormalBlend, AColourOverARowGivesEachPixelWhatOverPixelGivesIt)
{
    // Every pairing of these layer and destination alphas (transparent, barely there, partly and wholly
    // opaque, beyond the range, negative and not a number) with colours, at weights 0 to 1; rows of 1 to
    // 37 pixels, so that the vector code's remainders are taken as well.
    const float layerAlphas[] = {0.0f, 1.0e-6f, 0.3f, 77.7f, 128.0f, 254.9f, 255.0f, 400.0f, -3.0f, NAN};
    const float belowAlphas[] = {0.0f, -0.0f, 1.0e-7f, 0.4f, 99.5f, 200.0f, 255.0f, 310.0f, -2.0f, NAN};
    const float weights[] = {0.0f, 0.25f, 0.6f, 1.0f};
    const float colour[3] = {12.5f, 200.0f, 254.75f};
    std::vector<float> alphas;
    std::vector<float> below[4];
    for (const float layerAlpha : layerAlphas)
        for (const float belowAlpha : belowAlphas) {
            // The index of the pairing, 0 to 99, gives each pixel its own colour, so a result
            // written to the wrong pixel shows up. The first channel runs up to 297, past the
            // usual 255.
            const auto i = static_cast<float>(alphas.size());
            alphas.push_back(layerAlpha);
            below[0].push_back(3.0f * i);
            below[1].push_back(255.0f - i);
            below[2].push_back(i / 7.0f);
            below[3].push_back(belowAlpha);
        }
    // Compares bits, not values: a NaN result matches the same NaN, which == would deny, and 0.0
    // differs from -0.0, which == would accept.
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const float weight : weights)
        for (const int count : {1, 7, 8, 9, 37, static_cast<int>(alphas.size())})
            for (size_t first = 0; first + static_cast<size_t>(count) <= alphas.size(); first += 13) {
                // Fresh copies for each window, since the row function overwrites its destination
                // while the originals are still needed as input for the single-pixel reference.
                // Windows start 13 pairings apart, so a count of 37 starts at 0, 13, 26, 39 and
                // 52, and the count of 100 fits just once.
                std::vector<float> planes[4];
                for (int c = 0; c < 4; ++c)
                    planes[c].assign(below[c].begin() + static_cast<std::ptrdiff_t>(first),
                                     below[c].begin() + static_cast<std::ptrdiff_t>(first) + count);
                float* const rows[4] = {planes[0].data(), planes[1].data(), planes[2].data(),
                                        planes[3].data()};
                overColourRow(colour, weight, alphas.data() + first, rows, count);
                for (int x = 0; x < count; ++x) {
                    const size_t at = first + static_cast<size_t>(x);
                    // The row call takes one colour and a separate run of alphas; the reference
                    // takes them joined as one four-channel pixel and replaces the destination
                    // values in place.
                    const float layer[4] = {colour[0], colour[1], colour[2], alphas[at]};
                    float expected[4] = {below[0][at], below[1][at], below[2][at], below[3][at]};
                    overPixel(layer, weight, expected);
                    for (int c = 0; c < 4; ++c)
                        EXPECT_TRUE(same(planes[c][static_cast<size_t>(x)], expected[c]))
                            << "weight " << weight << ", layer alpha " << alphas[at] << ", below alpha "
                            << below[3][at] << ", channel " << c << ": " << planes[c][static_cast<size_t>(x)]
                            << " against " << expected[c];
                }
            }
}

TEST(NormalBlend, ChangesOnlyTheOverlapAndFollowsTheMask)
{
    const auto layer = rgba(3, 3, 255, 255, 255, 255);
    auto below = rgba(4, 4, 0, 0, 0, 255);
    // The offset puts the 3x3 layer at x -1 to 1 and y 2 to 4. Clipped to the 4x4 base, that
    // leaves x 0 to 1 and y 2 to 3, four pixels in all.
    blendNormal(layer, below, 1.0f, -1, 2, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(below(x, y, 0, 0), (x <= 1 && y >= 2) ? 255.0f : 0.0f) << x << "," << y;

    // The mask weighs each destination pixel; where it ends the weight is 0.
    ToolkitImage mask(2, 1, 1, 1, 0.0f);
    // Mask values are weights from 0 to 1, not 0 to 255. The mask is two pixels wide under a row
    // of four, so x = 2 lies beyond its end.
    mask(1, 0) = 1.0f;
    auto masked = rgba(4, 1, 0, 0, 0, 255);
    blendNormal(rgba(4, 1, 255, 255, 255, 255), masked, 1.0f, 0, 0, &mask);
    EXPECT_EQ(pixelAt(masked, 0, 0)[0], 0.0f);
    EXPECT_EQ(pixelAt(masked, 1, 0)[0], 255.0f);
    EXPECT_EQ(pixelAt(masked, 2, 0)[0], 0.0f);

    // Nothing to draw with or on.
    ToolkitImage empty;
    auto untouched = rgba(2, 2, 5, 5, 5, 5);
    blendNormal(empty, untouched, 1.0f, 0, 0, nullptr);
    blendNormal(layer, empty, 1.0f, 0, 0, nullptr);
    EXPECT_EQ(untouched.max(), 5.0f);
}

TEST(DocumentComposition, TheFirstDocumentIsTheFrameAsItIs)
{
    const auto picture = makeImage(3, 2, 4, 42.0f);
    // The same object is both the input and the frame so far. Drawing it over itself would raise
    // its alpha of 42, to about 77 with ordinary source-over, so a maximum still at 42 shows that
    // no blend took place.
    ComposeRun run(picture, picture);
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.result(), picture);
    EXPECT_EQ(pixelsOf(picture).max(), 42.0f);

    // Without a frame so far, the document's picture becomes it.
    const auto alone = makeImage(3, 2, 4, 7.0f);
    ComposeRun first(alone, nullptr);
    ASSERT_TRUE(first.run());
    EXPECT_EQ(first.result(), alone);
}

TEST(DocumentComposition, DrawsTheDocumentAtItsOpacityOverTheFrame)
{
    // Full opacity: opaque pixels of the document replace the frame's.
    const auto below = imageOf(rgba(4, 4, 10, 10, 10, 255));
    ComposeRun full(imageOf(rgba(4, 4, 200, 150, 100, 255)), below);
    ASSERT_TRUE(full.run());
    EXPECT_EQ(pixelAt(pixelsOf(full.result()), 2, 3), (std::vector<float>{200, 150, 100, 255}));

    // Opacity 0 adds nothing, also where the frame is transparent.
    auto mixed = rgba(2, 1, 10, 20, 30, 255);
    // The second pixel keeps its colour but has alpha 0, so the check below also catches a
    // zero-weight blend that replaces the colour of a transparent pixel.
    mixed(1, 0, 0, 3) = 0.0f;
    const auto frame = imageOf(mixed);
    ComposeRun none(imageOf(rgba(2, 1, 200, 150, 100, 255)), frame, 0);
    ASSERT_TRUE(none.run());
    // The frame itself is read, not the run's result, because a frame without an owner is drawn on
    // in place.
    EXPECT_EQ(pixelAt(pixelsOf(frame), 0, 0), (std::vector<float>{10, 20, 30, 255}));
    EXPECT_EQ(pixelAt(pixelsOf(frame), 1, 0), (std::vector<float>{10, 20, 30, 0}));
}

TEST(DocumentComposition, ChangesOnlyTheCommonAreaAtTheTopLeft)
{
    const auto frame = imageOf(rgba(4, 4, 0, 0, 0, 255));
    ComposeRun smaller(imageOf(rgba(2, 3, 255, 255, 255, 255)), frame);
    ASSERT_TRUE(smaller.run());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelsOf(frame)(x, y, 0, 0), (x < 2 && y < 3) ? 255.0f : 0.0f) << x << "," << y;

    // The document is now larger than the frame. The frame keeps its own size instead of growing
    // to 6x5, and every one of its pixels is covered.
    const auto small = imageOf(rgba(2, 2, 0, 0, 0, 255));
    ComposeRun larger(imageOf(rgba(6, 5, 255, 255, 255, 255)), small);
    ASSERT_TRUE(larger.run());
    EXPECT_EQ(small->getWidth(), 2u);
    EXPECT_EQ(pixelsOf(small).min(), 255.0f);
}

TEST(DocumentComposition, AnAbortStopsItAndAKeptPictureIsNeverDrawnOn)
{
    const auto frame = imageOf(rgba(2, 2, 0, 0, 0, 255));
    ComposeRun aborted(imageOf(rgba(2, 2, 255, 255, 255, 255)), frame);
    // Aborting before the run makes the outcome independent of timing: execute must return false
    // and leave the frame's colour at 0.
    ASSERT_TRUE(aborted.task->getController()->abort());
    EXPECT_FALSE(aborted.run());
    EXPECT_EQ(pixelsOf(frame).max(), 255.0f) << "only alpha is 255";
    EXPECT_EQ(pixelsOf(frame).get_shared_channel(0).max(), 0.0f);

    // A frame so far that a canvas keeps as its fixed image: the composition goes on in a copy.
    const auto canvas = MImageCanvas::Create(2, 2, 1, 4);
    const auto kept = imageOf(rgba(2, 2, 0, 0, 0, 255));
    canvas->setImage(kept);
    // Ownership is the precondition of this part: it is what sets this picture apart from the
    // frames above, which are changed in place.
    ASSERT_TRUE(kept->getOwner());
    ComposeRun over(imageOf(rgba(2, 2, 255, 255, 255, 255)), kept);
    ASSERT_TRUE(over.run());
    // Three things must hold together: the task now carries another picture, the kept one is still
    // black, and the copy has received the white document.
    EXPECT_NE(over.result(), kept);
    EXPECT_EQ(pixelsOf(kept).get_shared_channel(0).max(), 0.0f);
    EXPECT_EQ(pixelsOf(over.result()).get_shared_channel(0).min(), 255.0f);
}
