// The effects that write out of place, asked to by their task, read the task's input, leave it as it was,
// and write into the output, whose samples were anything, the picture they make in place, to the bit: on
// colour with and without alpha, grey with and without alpha, a part of a larger frame, a single pixel and a
// row one pixel high, in bands of other heights on one and on several threads.

#include "EffectSettings.h"
#include "EffectTestSupport.h"

#include "Core/BandSchedule.h"
#include "Process/MOperationTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace EffectTest;

namespace {

struct OutOfPlaceEffect
{
    const char* type;
    std::vector<RealSetting> settings;
};

struct Place
{
    int x, y, frameWidth, frameHeight;
};

struct Shape
{
    int width, height, channels;
    Place place;
};

ToolkitImage varied(const Shape& shape)
{
    return picture(shape.width, shape.height, shape.channels, [](int x, int y, int c) {
        return c == 3 || c == 1 ? float((x * 7 + y * 3) % 256)
                                : float((x * 13 + y * 29 + c * 71) % 300) - 20.0f;
    });
}

MImage::Shared placed(const ToolkitImage& pixels, const Place& place)
{
    auto image = imageOf(pixels);
    image->setFramePlace(place.x, place.y, uint64_t(place.frameWidth), uint64_t(place.frameHeight));
    return image;
}

} // namespace

TEST(OutOfPlaceEffects, WriteThePictureTheyMakeInPlaceAndLeaveTheirInputAsItWas)
{
    const std::vector<OutOfPlaceEffect> effects = {
        {"OImageBrightness", {{"Brightness", 20.0}, {"Contrast", 15.0}}},
        // Neutral: no pass at all, the input copied.
        {"OImageBrightness", {{"Brightness", 0.0}, {"Contrast", 0.0}}},
        {"OImageHSL", {{"Hue", 40.0}, {"Saturation", 25.0}, {"Lightness", -10.0}}},
        {"OImageVignette", {{"Opacity", 0.8}, {"CenterX", 0.3}}},
        {"OImageBlur", {{"Amount", 3.0}}},
        {"OImageBlur", {{"Amount", 0.0}}},
    };
    const std::vector<Shape> shapes = {
        {97, 61, 4, {0, 0, 0, 0}}, {41, 83, 3, {0, 0, 0, 0}},      {33, 17, 1, {0, 0, 0, 0}},
        {19, 23, 2, {0, 0, 0, 0}}, {60, 40, 4, {10, 5, 200, 100}}, {1, 1, 4, {0, 0, 0, 0}},
        {300, 1, 3, {0, 0, 0, 0}},
    };
    const std::vector<NCore::BandSchedule::Settings> schedules = {{nullptr, 1, 0}, {nullptr, 8, 3}};
    for (const auto& effect : effects) {
        const auto operation = createEffect(effect.type);
        ASSERT_TRUE(operation) << effect.type;
        setReals(operation, effect.settings);
        for (const auto& shape : shapes) {
            for (const auto& schedule : schedules) {
                SCOPED_TRACE(std::string(effect.type) + " " + std::to_string(effect.settings[0].value) + " " +
                             std::to_string(shape.width) + "x" + std::to_string(shape.height) + "x" +
                             std::to_string(shape.channels) + " threads " + std::to_string(schedule.threads));
                const NCore::BandSchedule::Override scheduled(schedule);
                const ToolkitImage original = varied(shape);
                const auto inPlace = imageOf(original);
                inPlace->setFramePlace(shape.place.x, shape.place.y, uint64_t(shape.place.frameWidth),
                                       uint64_t(shape.place.frameHeight));
                const auto inPlaceTask = taskFor(operation, inPlace);
                ASSERT_TRUE(operation->initialize(inPlaceTask));
                ASSERT_TRUE(operation->execute(inPlaceTask));

                const auto input = placed(original, shape.place);
                const auto output = placed(
                    flat(shape.width, shape.height, shape.channels, std::numeric_limits<float>::quiet_NaN()),
                    shape.place);
                const auto task = taskFor(operation, input);
                task->setOutputObject(output);
                task->setOutOfPlace(true);
                EXPECT_TRUE(operation->writesOutOfPlace(task));
                ASSERT_TRUE(operation->initialize(task));
                ASSERT_TRUE(operation->execute(task)) << ::testing::PrintToString(task->getErrorsValue());

                const ToolkitImage& made = pixelsOf(output);
                const ToolkitImage& expected = pixelsOf(inPlace);
                ASSERT_TRUE(made.is_sameXYZC(expected));
                EXPECT_TRUE(sameSamples(made.data(), expected.data(), expected.size()));
                EXPECT_TRUE(sameSamples(pixelsOf(input).data(), original.data(), original.size()));
            }
        }
    }
}
