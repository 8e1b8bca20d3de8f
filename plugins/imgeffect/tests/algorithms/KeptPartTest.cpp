// A run of a part of a frame tells each effect what it keeps of the picture the effect makes. An effect
// whose last pass writes every pixel anyway (the premultiplication undone, the grey made again, a stretch
// left to the end) writes that part alone, into a picture of its own lying there in the frame: the same
// samples, to the bit, as the whole picture made and cut. One whose last pass is in place leaves the whole
// picture for the run to cut. In place and out of place, on one and on several threads.

#include "EffectSettings.h"
#include "EffectTestSupport.h"

#include "Core/BandSchedule.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace EffectTest;

// Named: the tests of this folder are built together.
namespace KeptPartTest {

struct KeptCase
{
    const char* type;
    std::vector<RealSetting> settings;
    int channels;
    // Whether the effect makes the kept part alone on such a picture.
    bool makesPart;
};

// Alpha running from opaque down to nothing, through values below what 16 bits hold, so that the
// premultiplication's undoing meets each of its cases.
ToolkitImage alphaRamp(int width, int height, int channels)
{
    return picture(width, height, channels, [channels](int x, int y, int c) {
        const bool alpha = (channels == 4 && c == 3) || (channels == 2 && c == 1);
        if (alpha)
            return x < 6 ? 255.0f : (y % 5 == 0 ? 1e-4f : float((x * 7 + y * 3) % 256));
        return float((x * 13 + y * 29 + c * 71) % 300) - 20.0f;
    });
}

MImage::Shared placedIn(const ToolkitImage& pixels, const NCore::PixelRect& place,
                        const NCore::PixelRect& frame)
{
    auto image = imageOf(pixels);
    image->setFramePlace(place.x, place.y, uint64_t(frame.width), uint64_t(frame.height));
    return image;
}

} // namespace KeptPartTest

using namespace KeptPartTest;

TEST(KeptPartOfAnEffect, IsThePartOfTheWholePictureItMakesToTheBit)
{
    const std::vector<KeptCase> cases = {
        {"OImageBlur", {{"Amount", 3.0}}, 4, true},
        {"OImageBlur", {{"Amount", 3.0}}, 3, true},
        {"OImageBlur", {{"Amount", 3.0}}, 2, true},
        {"OImageBlur", {{"Amount", 3.0}}, 1, true},
        {"OImageLinearBlur", {{"Amount", 4.0}}, 4, true},
        // Grey in the colour layout: the grey is made again from three planes.
        {"OImageBrightness", {{"Brightness", 20.0}, {"Contrast", 15.0}}, 1, true},
        {"OImageBrightness", {{"Brightness", 20.0}, {"Contrast", 15.0}}, 2, true},
        // Colour changed in place: nothing to write the part with.
        {"OImageBrightness", {{"Brightness", 20.0}, {"Contrast", 15.0}}, 4, false},
        {"OImageVignette", {{"Opacity", 0.8}}, 4, false},
        // Nothing smoothed: no pass at all.
        {"OImageBlur", {{"Amount", 0.0}}, 4, false},
    };
    const NCore::PixelRect frame{0, 0, 300, 200};
    const NCore::PixelRect place{40, 30, 97, 61};
    // Inside, at the picture's edges, a row, a column and a pixel.
    const std::vector<NCore::PixelRect> keptParts = {
        {50, 40, 70, 35}, {40, 30, 97, 20}, {100, 30, 37, 61},
        {40, 60, 97, 1},  {136, 30, 1, 61}, {80, 50, 1, 1},
    };
    const std::vector<NCore::BandSchedule::Settings> schedules = {{nullptr, 1, 0}, {nullptr, 8, 3}};
    for (const auto& entry : cases) {
        const auto operation = createEffect(entry.type);
        ASSERT_TRUE(operation) << entry.type;
        setReals(operation, entry.settings);
        const ToolkitImage original = alphaRamp(int(place.width), int(place.height), entry.channels);
        for (const auto& schedule : schedules) {
            const NCore::BandSchedule::Override scheduled(schedule);
            const auto whole = placedIn(original, place, frame);
            const auto wholeTask = taskFor(operation, whole);
            ASSERT_TRUE(operation->initialize(wholeTask));
            ASSERT_TRUE(operation->execute(wholeTask));
            const auto made = MImage::Cast(wholeTask->getOutputObject());
            ASSERT_EQ(made->getFramePlace(), place);
            for (const auto& kept : keptParts) {
                for (const bool outOfPlace : {false, true}) {
                    SCOPED_TRACE(std::string(entry.type) + " " + std::to_string(entry.settings[0].value) +
                                 " on " + std::to_string(entry.channels) + " channels, kept " +
                                 std::to_string(kept.x) + "," + std::to_string(kept.y) + " " +
                                 std::to_string(kept.width) + "x" + std::to_string(kept.height) +
                                 (outOfPlace ? " out of place" : " in place") + ", threads " +
                                 std::to_string(schedule.threads));
                    const auto input = placedIn(original, place, frame);
                    const auto task = taskFor(operation, input);
                    if (outOfPlace) {
                        task->setOutputObject(
                            placedIn(flat(int(place.width), int(place.height), entry.channels,
                                          std::numeric_limits<float>::quiet_NaN()),
                                     place, frame));
                        task->setOutOfPlace(true);
                    }
                    const auto context = NProcess::MOperation::getOperationContext(task);
                    ASSERT_TRUE(context);
                    context->setKeptPart(operation.get(), kept);
                    ASSERT_TRUE(operation->initialize(task));
                    ASSERT_TRUE(operation->execute(task)) << ::testing::PrintToString(task->getErrorsValue());

                    const auto output = MImage::Cast(task->getOutputObject());
                    ASSERT_TRUE(output && output->getImage());
                    const NCore::PixelRect at = output->getFramePlace();
                    EXPECT_EQ(at, entry.makesPart ? kept : place);
                    EXPECT_EQ(output->getFrameWidth(), uint64_t(frame.width));
                    EXPECT_EQ(output->getFrameHeight(), uint64_t(frame.height));
                    // The run goes on from what the effect made.
                    if (!outOfPlace) {
                        EXPECT_EQ(task->getInputObject(), task->getOutputObject());
                    }
                    const ToolkitImage expected = pixelsOf(made).get_crop(
                        int(at.x - place.x), int(at.y - place.y), int(at.right() - place.x - 1),
                        int(at.bottom() - place.y - 1));
                    const ToolkitImage& got = pixelsOf(output);
                    ASSERT_TRUE(got.is_sameXYZC(expected));
                    EXPECT_TRUE(sameSamples(got.data(), expected.data(), expected.size()));
                    if (outOfPlace) {
                        EXPECT_TRUE(sameSamples(pixelsOf(input).data(), original.data(), original.size()));
                    }
                }
            }
        }
    }
    // Another operation's part is none of this one's.
    const auto blur = createEffect("OImageBlur");
    setReal(blur, "Amount", 3.0);
    const auto other = createEffect("OImageBlur");
    const auto task =
        taskFor(blur, placedIn(alphaRamp(int(place.width), int(place.height), 4), place, frame));
    NProcess::MOperation::getOperationContext(task)->setKeptPart(other.get(), keptParts.front());
    ASSERT_TRUE(blur->initialize(task));
    ASSERT_TRUE(blur->execute(task));
    EXPECT_EQ(MImage::Cast(task->getOutputObject())->getFramePlace(), place);
}
