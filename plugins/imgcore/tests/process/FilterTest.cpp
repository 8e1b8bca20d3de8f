// The filter base's passes and switch, and the wavelet decomposition every wavelet filter stands on.

#include "ImageProcessTestTypes.h"

#include "ImageOperation/MImageWavelet.h"
#include "Process/MOperationSequence.h"
#include "Reflection/ClassDefinition.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace ImageProcessTest;
using namespace NImage;
using namespace NReflection;

namespace {

// It overrides nothing, so the pass answers and the switch state read from it come from
// MImageFilter itself.
class OTestFilter : public MImageFilter
{
    ZAVREK_CLASS(OTestFilter, MImageFilter, ZAVREK_NO_FIELDS)
};

// An operation that can hold sub-operations but is not an image object. It shows that having a
// parent is not enough for the later passes: the parent's kind decides.
class OPlainParent : public NProcess::MOperation
{
    ZAVREK_CLASS(OPlainParent, NProcess::MOperation, ZAVREK_NO_FIELDS)
};

// Records what reaches the hook and, when asked, changes the bands it is given.
class OTestWavelet : public MImageWavelet
{
    ZAVREK_CLASS(OTestWavelet, MImageWavelet, ZAVREK_NO_FIELDS)

public:
    // One entry per hook call, in call order, so the size tells how often the base called and the
    // index can be checked against the level. Entries pile up over several runs, which is why a
    // test that counts them takes a fresh object.
    std::vector<std::pair<unsigned, ToolkitImage>> seen;
    float offset = 0.0f;

    void processWaveletLevel(const TaskShared&, ToolkitImage& band, unsigned level) override
    {
        // The entry is made before the offset is added, so it is meant to show the band as the
        // base handed it in.
        seen.emplace_back(level, band);
        band += offset;
    }
};

ZAVREK_DEFINE_CLASS(OTestFilter, "MImageFilter", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OPlainParent, "MOperation", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(OTestWavelet, "MImageWavelet", ZAVREK_NO_FIELDS)

void placeIn(const NProcess::MOperation::Shared& parent, const NProcess::MOperation::Shared& filter)
{
    // A parent that already has a sequence keeps it, and only one without gets a new one.
    if (!parent->getSubOperations()) {
        auto sequence = NProcess::MOperationSequence::Create();
        parent->setSubOperations(sequence);
    }
    // ASSERT_TRUE needs a function that returns void, and a failure here leaves only this helper;
    // the calling test goes on.
    ASSERT_TRUE(parent->getSubOperations()->addOperation(filter));
}

// Works in place: the run changes the image passed in, and the return value is read from that same
// image afterwards. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value.
ToolkitImage runWavelet(const OTestWavelet::Shared& wavelet, const MImage::Shared& image, int levels)
{
    wavelet->getWaveletCount()->setValue(levels);
    EXPECT_TRUE(wavelet->execute(operationTask(wavelet, image)));
    return pixelsOf(image);
}

} // namespace

TEST(ImageFilter, TakesPartInLaterPassesOnlyInsideAnImageObject)
{
    struct Case
    {
        const char* place;
        // Null means the filter goes straight into a bare sequence, with no operation around it.
        NProcess::MOperation::Shared parent;
        bool enabled;
        // The answer expected for pass 1 and for pass 2 alike; pass 0 must be accepted in each
        // place.
        bool pass1;
    };
    // The last row keeps the two expectations apart: inside any of these parents the switch is
    // enabled, but only the object layer also opens the later passes.
    const Case cases[] = {
        {"document sequence", nullptr, false, false},
        {"object layer", ImageLayerTest::OImageFileObject::Create(), true, true},
        {"other operation", OPlainParent::Create(), true, false},
    };
    for (const auto& c : cases) {
        const auto filter = OTestFilter::Create();
        if (c.parent)
            placeIn(c.parent, filter);
        else
            ASSERT_TRUE(NProcess::MOperationSequence::Create()->addOperation(filter));
        const auto task = operationTask(filter, makeImage(2, 2, 3, 1.0f));
        ASSERT_TRUE(initializeFor(filter, task)) << c.place;
        EXPECT_EQ(filter->getApplyToObjectLayer()->getIsEnabledValue(), c.enabled) << c.place;
        EXPECT_TRUE(filter->acceptsPass(0, task)) << c.place;
        EXPECT_EQ(filter->acceptsPass(1, task), c.pass1) << c.place;
        EXPECT_EQ(filter->acceptsPass(2, task), c.pass1) << c.place;
    }
}

TEST(ImageWavelet, TheBaseGivesThePictureBackExceptWhereABandClamps)
{
    const auto wavelet = OTestWavelet::Create();
    // The channels hold 40, 90, 140 and 190, so a mix-up between channels would show as a wrong
    // minimum or maximum.
    const auto uniform = makeImage(33, 21, 4, [](int c) { return 40.0f + 50.0f * static_cast<float>(c); });
    const ToolkitImage result = runWavelet(wavelet, uniform, 5);
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(result.get_shared_channel(c).min(), 40.0f + 50.0f * static_cast<float>(c)) << c;
        EXPECT_FLOAT_EQ(result.get_shared_channel(c).max(), 40.0f + 50.0f * static_cast<float>(c)) << c;
    }
    // Five levels give five detail bands and one residual, hence six calls with levels 0 to 5.
    ASSERT_EQ(wavelet->seen.size(), 6u);
    for (unsigned level = 0; level < 6; ++level)
        EXPECT_EQ(wavelet->seen[level].first, level);

    // A single bright pixel: its finest band clamps at 255.
    const auto dot = makeImage(40, 40, 1, 0.0f);
    pixelsOf(dot)(20, 20) = 255.0f;
    // A band stores "no detail" as 128, so a clamped one keeps at most 255 - 128 = 127. The
    // smoothed picture holds a quarter of the dot, 63.75, and 63.75 + 127 = 190.75. Without the
    // clamp the sum would give back 255.
    EXPECT_FLOAT_EQ(runWavelet(OTestWavelet::Create(), dot, 5)(20, 20), 190.75f);
}

TEST(ImageWavelet, CountsOfZeroAndOneHandTheHookTheRightPlanes)
{
    const auto none = OTestWavelet::Create();
    const auto image = makeImage(6, 5, 3, 90.0f);
    runWavelet(none, image, 0);
    // Even with no band to make, the hook is called once, with level 0.
    ASSERT_EQ(none->seen.size(), 1u);
    EXPECT_EQ(none->seen[0].first, 0u);
    EXPECT_NE(pixelsOf(image).data(), nullptr);
    EXPECT_FLOAT_EQ(pixelsOf(image).max(), 90.0f);

    const auto one = OTestWavelet::Create();
    runWavelet(one, makeImage(6, 5, 3, 90.0f), 1);
    ASSERT_EQ(one->seen.size(), 2u);
    EXPECT_EQ(one->seen[0].first, 0u);
    // A flat picture has no detail: its band is 128 (nothing) throughout, its residual the picture.
    EXPECT_FLOAT_EQ(one->seen[0].second.min(), 128.0f);
    EXPECT_FLOAT_EQ(one->seen[0].second.max(), 128.0f);
    // The residual's level equals the count: here 1, after the single band at level 0.
    EXPECT_EQ(one->seen[1].first, 1u);
    EXPECT_FLOAT_EQ(one->seen[1].second.min(), 90.0f) << "the residual";
    EXPECT_FLOAT_EQ(one->seen[1].second.max(), 90.0f) << "the residual";
}

TEST(ImageWavelet, TheResultIsClampedInEveryChannel)
{
    for (const float offset : {-300.0f, 300.0f}) {
        const auto wavelet = OTestWavelet::Create();
        wavelet->offset = offset;
        // The residual alone goes from 100 to -200 or to 400, so the sum must be cut at 0 or 255.
        // Minimum and maximum run over all four channels, so one channel left unclamped fails the
        // test.
        const ToolkitImage result = runWavelet(wavelet, makeImage(8, 8, 4, 100.0f), 2);
        const float expected = offset < 0 ? 0.0f : 255.0f;
        EXPECT_FLOAT_EQ(result.min(), expected) << offset;
        EXPECT_FLOAT_EQ(result.max(), expected) << offset;
    }
}

TEST(ImageWavelet, StaysInsideSmallAndEmptyPictures)
{
    // Steps of up to 2^9 on pictures of a few pixels: every tap must stay inside (checked under ASan).
    for (const auto& size : {std::pair<int, int>{1, 1}, {2, 3}, {3, 1}, {5, 17}, {64, 2}}) {
        const auto wavelet = OTestWavelet::Create();
        const auto image = makeImage(size.first, size.second, 3, 60.0f);
        const ToolkitImage result = runWavelet(wavelet, image, 10);
        EXPECT_FLOAT_EQ(result.min(), 60.0f) << size.first << "x" << size.second;
        EXPECT_FLOAT_EQ(result.max(), 60.0f) << size.first << "x" << size.second;
    }
    // A count far beyond the parameter's limits, as a file may hold it.
    const auto wide = OTestWavelet::Create();
    ToolkitImage picture(9, 7, 1, 2, 30.0f);
    // The direct call bypasses the count parameter and passes no task. The 31 calls are 30 bands
    // and the residual, so the count is cut to 30; with steps that double per level, the widest is
    // 2^29, which still fits a 32-bit int.
    wide->applyWavelet(nullptr, picture, 1000);
    EXPECT_EQ(wide->seen.size(), 31u);
    EXPECT_FLOAT_EQ(picture.max(), 30.0f);

    // No samples, and no working image at all: nothing happens and the filter succeeds.
    const auto empty = OTestWavelet::Create();
    ToolkitImage nothing;
    empty->applyWavelet(nullptr, nothing, 5);
    EXPECT_TRUE(nothing.is_empty());
    // Unlike a count of zero, a picture without samples does not reach the hook at all.
    EXPECT_TRUE(empty->seen.empty());
    EXPECT_TRUE(empty->execute(operationTask(empty, MImage::Create())));
    EXPECT_TRUE(empty->execute(operationTask(empty, nullptr)));
}
