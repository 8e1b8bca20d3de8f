// Effects at the edges of what they are given: colours next to transparency, boxes as large as the picture
// or larger, a contrast of zero about a midpoint at either end of its range, and a stop asked for in the
// middle of long work.

#include "EffectSettings.h"
#include "EffectTestSupport.h"
#include "GoldenPictures.h"

#include "Core/BandSchedule.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PImageEffectProcess.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MTypeCollection.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace EffectTest;
using NProcess::MOperation;

namespace {

// Every effect type of the package that filters a picture.
std::vector<std::string> filterTypes()
{
    std::vector<std::string> names;
    const auto types = NImage::PImageEffectProcess::packageObject()->getTypes();
    for (uint64_t i = 0; i < types->getItemCount(); ++i) {
        const auto type = types->getItem(i);
        if (type && type->is(NImage::MImageFilter::Class()))
            names.push_back(types->getKey(i)->getValue());
    }
    return names;
}

struct Samples
{
    int infinite = 0;
    int notANumber = 0;
};

Samples nonFiniteOf(const ToolkitImage& image)
{
    Samples found;
    cimg_for(image, p, float)
    {
        found.infinite += std::isinf(*p) ? 1 : 0;
        found.notANumber += std::isnan(*p) ? 1 : 0;
    }
    return found;
}

// Opaque colours on the left, transparent ones (which still hold a colour, as files do) on the right.
ToolkitImage halfTransparent(int width, int height)
{
    return picture(width, height, 4, [=](int x, int y, int c) {
        if (c == 3)
            return x < width / 2 ? 255.0f : 0.0f;
        return float((x * (3 + c) + y * (5 + 2 * c) + 60 * c) % 256);
    });
}

// The smallest alpha that a picture of 16 bits holds apart from 0, on the scale of 0 to 255.
constexpr float kSmallestHeldAlpha = 255.0f / 65535.0f;

} // namespace

TEST(EffectEdges, TheBlursNextToTransparencyLeaveFiniteColoursAndTransparentBlack)
{
    // Blurs of small amounts leave alpha a few float steps above 0 far into the transparent half; there the
    // colour is transparent black, and nowhere is a sample infinite or not a number.
    struct Case
    {
        const char* type;
        double amount;
        const char* direction;
    };
    const Case cases[] = {
        {"OImageBlur", 0.1, nullptr},
        {"OImageBlur", 0.02, nullptr},
        {"OImageLinearBlur", 0.1, "Horizontal"},
        {"OImageLinearBlur", 0.1, "Vertical"},
        {"OImageRadialBlur", 0.002, nullptr},
        {"OImageRadialBlur", 0.1, nullptr},
        {"OImageAngularBlur", 0.002, nullptr},
        {"OImageZoomBlur", 0.1, nullptr},
        {"OImageNoiseBlur", 0.1, nullptr},
    };
    const auto before = halfTransparent(800, 400);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.amount) + (c.direction ? c.direction : ""));
        const auto run = runWith(c.type, before, [&](const MOperation::Shared& e) {
            setReal(e, "Amount", c.amount);
            if (c.direction)
                set<NProcess::MStringChoiceParameter>(e, "Direction", std::string(c.direction));
        });
        ASSERT_TRUE(run.result);
        const Samples found = nonFiniteOf(run.pixels);
        EXPECT_EQ(found.infinite, 0);
        EXPECT_EQ(found.notANumber, 0);
        int unheld = 0;
        int coloured = 0;
        cimg_forXY(run.pixels, x, y)
        {
            if (!(run.pixels(x, y, 0, 3) < kSmallestHeldAlpha))
                continue;
            ++unheld;
            for (int ch = 0; ch < 4; ++ch)
                coloured += run.pixels(x, y, 0, ch) != 0.0f ? 1 : 0;
        }
        EXPECT_EQ(coloured, 0) << "of " << unheld << " pixels whose alpha no 16-bit file holds";
        // The opaque half keeps its colours where the blur does not reach.
        EXPECT_EQ(run.pixels(10, 200, 0, 3), 255.0f);
    }
}

TEST(EffectEdges, NoEffectLeavesAnInfinityOrANotANumber)
{
    // Pictures whose alpha is 0 or nearly so, beside opaque colours or everywhere, and flat, thin and tiny
    // ones; every effect at its defaults and with every number at the ends of its range and just past
    // where it counts as zero.
    std::vector<std::pair<std::string, ToolkitImage>> pictures = {
        {"half transparent", halfTransparent(64, 32)},
        {"transparent",
         picture(24, 16, 4,
                 [](int x, int y, int c) { return c == 3 ? 0.0f : float((x * 17 + y * 5 + c * 70) % 256); })},
        {"faint", picture(24, 16, 4,
                          [](int x, int y, int c) {
                              return c == 3 ? (x < 12 ? 1e-30f : 1e-3f)
                                            : float((x * 17 + y * 5 + c * 70) % 256);
                          })},
        {"black", flat(9, 7, 4, 0.0f)},
        {"one column",
         picture(1, 40, 4, [](int, int y, int c) { return c == 3 ? (y < 20 ? 255.0f : 0.0f) : 90.0f; })},
    };
    for (const std::string& type : filterTypes()) {
        const auto probe = createEffect(type);
        ASSERT_TRUE(probe) << type;
        std::vector<std::pair<std::string, double>> settings = {{"", 0.0}};
        for (const auto& field : probe->getType()->getFieldDefs()->getValues()) {
            const std::string name = field->getNameValue();
            if (const auto real = NProcess::MDoubleParameter::Cast(probe->getField(name)))
                for (const double value : {real->getMinimumValue(), real->getMaximumValue(), 0.0011})
                    if (value >= real->getMinimumValue() && value <= real->getMaximumValue())
                        settings.emplace_back(name, value);
        }
        for (const auto& setting : settings)
            for (const auto& [pictureName, before] : pictures) {
                SCOPED_TRACE(type + " " + setting.first + " = " + std::to_string(setting.second) + " on " +
                             pictureName);
                const auto run = runWith(type.c_str(), before, [&](const MOperation::Shared& e) {
                    if (!setting.first.empty())
                        setReal(e, setting.first.c_str(), setting.second);
                });
                EXPECT_TRUE(run.errors.empty()) << (run.errors.empty() ? "" : run.errors.front());
                const Samples found = nonFiniteOf(run.pixels);
                EXPECT_EQ(found.infinite + found.notANumber, 0)
                    << found.infinite << " infinite, " << found.notANumber << " not a number";
            }
    }
}

namespace {

bool sameBits(const ToolkitImage& a, const ToolkitImage& b)
{
    return a.is_sameXYZC(b) && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// A picture of repeated values, fractions and a step, in every channel a little differently.
ToolkitImage varied(int width, int height, int channels)
{
    return picture(width, height, channels, [](int x, int y, int c) {
        return float((x * 37 + y * 11 + c * 5) % 29) * 8.5f + (x % 3 == 0 ? 0.25f : 0.0f);
    });
}

} // namespace

TEST(EffectEdges, ErodeAndDilateAreTheToolkitsAtEveryBoxAndPictureSize)
{
    // Boxes smaller than the picture, about as large as its short side, and larger than all of it; strips,
    // a single row and column, a 2 x 2 picture with alpha. Erode and dilate work on every channel.
    struct Size
    {
        int width;
        int height;
        int channels;
    };
    const Size sizes[] = {{40, 3, 4}, {2, 2, 4}, {200, 20, 4}, {37, 23, 2}, {9, 1, 1}, {1, 9, 3}, {5, 5, 1}};
    for (const Size size : sizes) {
        const auto before = varied(size.width, size.height, size.channels);
        for (const int box : {2, 3, 4, 5, 7, 8, 9, 16, 21, 22, 38, 41, 100, 401})
            for (const bool erode : {true, false})
                for (const int threads : {1, 2, 8}) {
                    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + " x " +
                                 std::to_string(size.channels) + (erode ? " eroded" : " dilated") +
                                 " with box " + std::to_string(box) + " at " + std::to_string(threads) +
                                 " threads");
                    const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
                    // A Size in percent of the width that gives the box and a half, truncated to the box.
                    const auto run = runWith(erode ? "OImageErode" : "OImageDilate", before,
                                             [&](const MOperation::Shared& e) {
                                                 setReal(e, "Size", (box + 0.5) * 100.0 / size.width);
                                             });
                    ASSERT_TRUE(run.result);
                    const auto expected =
                        erode ? before.get_erode(unsigned(box), unsigned(box), unsigned(box))
                              : before.get_dilate(unsigned(box), unsigned(box), unsigned(box));
                    EXPECT_TRUE(sameBits(run.pixels, expected));
                }
    }
    // What this means on a strip three pixels high eroded with a box of 2: one value down each column.
    const auto strip = varied(40, 3, 4);
    const auto eroded =
        runWith("OImageErode", strip, [](const MOperation::Shared& e) { setReal(e, "Size", 6.0); });
    for (int x = 0; x < 40; ++x)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(eroded.pixels(x, 1, 0, c), eroded.pixels(x, 0, 0, c)) << x << " " << c;
            EXPECT_EQ(eroded.pixels(x, 2, 0, c), eroded.pixels(x, 0, 0, c)) << x << " " << c;
        }
}

TEST(EffectEdges, TheDropShadowWidensItsMaskAsTheToolkitsDilation)
{
    // A strip opaque along its bottom row only: a shadow 38 pixels wide covers the strip from top to bottom,
    // since the toolkit's dilation of a column of 20 rows with that box takes the whole column's largest.
    const auto strip = picture(200, 20, 4, [](int x, int y, int c) {
        if (c == 3)
            return y == 19 && x >= 80 && x < 120 ? 255.0f : 0.0f;
        return 200.0f;
    });
    const auto run = runWith("OImageDropShadow", strip, [](const MOperation::Shared& e) {
        setReal(e, "ShadowSize", 38.1);
        setReal(e, "ShadowFeather", 0.0);
    });
    ASSERT_TRUE(run.result);
    // The mask of the steps: the alpha as a factor, dilated by the toolkit, laid as the shadow's alpha.
    auto mask = strip.get_channel(3) / 255.0f;
    mask.dilate(38, 38, 38);
    cimg_forXY(strip, x, y) if (strip(x, y, 0, 3) == 0.0f)
    {
        EXPECT_NEAR(run.pixels(x, y, 0, 3), mask(x, y) * 255.0f, 1e-3) << x << ", " << y;
    }
    EXPECT_EQ(run.pixels(100, 0, 0, 3), 255.0f) << "the shadow covers the top row";
    EXPECT_EQ(run.pixels(65, 0, 0, 3), 255.0f);
    EXPECT_EQ(run.pixels(40, 0, 0, 3), 0.0f) << "beyond the box's reach along the row";
}

TEST(EffectEdges, BrightnessAndContrastAtAContrastOfAboutZeroIsTheCurveAboutEveryMidpoint)
{
    // A contrast of 0 raises with a gain of 0.1, tiny ones with their own gain and tiny negative ones squeeze
    // with a strength that grows as they near 0: about a midpoint of 0.5 that is the identity within a
    // ten-thousandth of the range, about the ends of the midpoint's range it is not.
    const auto ramp = picture(
        1021, 2, 4, [](int x, int y, int c) { return c == 3 ? 100.0f + y : float(x) * 255.0f / 1020.0f; });
    for (const double contrast : {0.0, 0.0005, -0.0005, 0.002})
        for (const double midpoint : {0.0, 0.1, 0.3, 0.5, 0.7, 1.0}) {
            SCOPED_TRACE("contrast " + std::to_string(contrast) + " about " + std::to_string(midpoint));
            const auto run = runWith("OImageBrightness", ramp, [&](const MOperation::Shared& e) {
                setReal(e, "Contrast", contrast);
                setReal(e, "ContrastMidPoint", midpoint);
            });
            ASSERT_TRUE(run.result);
            auto expected = ramp;
            auto colour = expected.get_shared_channels(0, 2);
            colour.cut(0.0f, 255.0f);
            if (contrast < 0.0)
                NImage::decreaseContrast(colour, float(50.0 / -contrast), float(midpoint));
            else
                NImage::increaseContrast(colour, float(contrast), float(midpoint));
            colour.cut(0.0f, 255.0f);
            // The golden tolerance: where the curve is within it of the identity, the effect may skip it.
            EXPECT_LE(largestDifference(run.pixels, expected), 255.0 * 1e-4);
        }
}

namespace {

// The work done from asking a run of the effect to stop, a while after it began, to its execute returning:
// the processor time the process spent meanwhile, shared out over the threads that ran the effect. On a
// busy machine the wall-clock time stretches with the load; the work a thread does before it looks at the
// request does not.
struct Stop
{
    bool result = true;
    double afterSeconds = 0.0;
    double wallSeconds = 0.0;
};

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Stop stopWhileRunning(const MOperation::Shared& effect, const ToolkitImage& pixels, double runFor,
                      int threads)
{
    const auto image = imageOf(pixels);
    const auto task = taskFor(effect, image);
    EXPECT_TRUE(effect->initialize(task));
    Stop stop;
    std::chrono::steady_clock::time_point returned;
    double processorAtReturn = 0.0;
    std::thread runner([&] {
        stop.result = effect->execute(task);
        processorAtReturn = processorSeconds();
        returned = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(runFor));
    const double processorAsked = processorSeconds();
    const auto asked = std::chrono::steady_clock::now();
    task->getController()->abort();
    runner.join();
    stop.afterSeconds = (processorAtReturn - processorAsked) / threads;
    stop.wallSeconds = std::chrono::duration<double>(returned - asked).count();
    return stop;
}

} // namespace

TEST(EffectEdges, SlowEffectsStopWithinATenthOfASecondOfTheRequest)
{
    // A row of a median of a box of 50 on a picture 6000 pixels wide is long work on its own, several of
    // them in a band of rows longer still.
    struct Case
    {
        const char* type;
        std::function<void(const MOperation::Shared&)> setUp;
    };
    const Case cases[] = {
        {"OImageBlurMedian",
         [](const MOperation::Shared& e) { set<NProcess::MIntegerParameter>(e, "FilterSize", 50); }},
    };
    const auto frame = scene(6000, 400, 4);
    for (const auto& c : cases)
        for (const int threads : {1, 8}) {
            SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(threads) + " threads");
            const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
            const auto effect = createEffect(c.type);
            c.setUp(effect);
            const Stop stop = stopWhileRunning(effect, frame, 0.3, threads);
            EXPECT_FALSE(stop.result) << "it was still at work when asked";
            EXPECT_LT(stop.afterSeconds, 0.1) << stop.wallSeconds << " s on the clock";
        }
}
