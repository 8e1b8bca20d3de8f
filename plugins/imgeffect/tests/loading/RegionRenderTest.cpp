// A part of a frame gives the pixels the whole frame gives there: every golden case of every effect of the
// loaded plug-in, run on the part its regionMargin asks for (the part itself and what the effect reads
// around it, cut from the frame and placed in it as a run of a part places it), then cut to the part, is
// the whole frame's run cut to the part, to the goldens' tolerance (1e-4 of the range), at random parts of
// the frame, at its edges and corners and one pixel thin, at 1, 2 and 8 threads. An effect that reads
// figures over the whole picture (a range it stretches to) is given those the whole frame's run read. An
// effect that needs the whole picture says so and is run whole by the composition: its cases are only
// counted.

#include "GoldenCases.h"
#include "GoldenPictures.h"
#include "ImageOperationTasks.h"
#include "LoadedEffects.h"

#include "Core/BandSchedule.h"
#include "Core/PixelRect.h"
#include "Media/MImage.h"
#include "Process/MOperationContext.h"
#include "Process/MRunStatistics.h"
#include "Reflection/MObjectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace EffectTest;
using NCore::PixelRect;
using NMedia::MImage;
using NProcess::MOperation;

namespace {

// The goldens' scene, larger, so that a part lies well inside the frame beside the reach of the effects.
ToolkitImage largerPicture(GoldenPicture kind)
{
    ToolkitImage picture = goldenPicture(kind).get_resize(200, 136, 1, -100, 5);
    return picture.cut(0.0f, 255.0f);
}

// The parts of a frame the cases are run on: its corners and edges, thin ones, and random ones.
std::vector<PixelRect> partsOf(int width, int height, std::mt19937& random)
{
    std::vector<PixelRect> parts = {
        {0, 0, 37, 23},
        {width - 41, height - 19, 41, 19},
        {width / 2, 0, 1, height},
        {0, height / 3, width, 1},
        {0, height / 2, width, 17},
    };
    for (int i = 0; i < 3; ++i) {
        std::uniform_int_distribution<int> side(1, width / 2);
        const int w = side(random);
        const int h = std::uniform_int_distribution<int>(1, height / 2)(random);
        parts.push_back({std::uniform_int_distribution<int>(0, width - w)(random),
                         std::uniform_int_distribution<int>(0, height - h)(random), w, h});
    }
    return parts;
}

// The largest difference of the samples of the part between the two pictures, which lie in one frame.
float largestDifference(const MImage& part, const ToolkitImage& whole, const PixelRect& where)
{
    const auto& pixels = *static_cast<const ToolkitImage*>(part.getImage());
    float largest = 0.0f;
    for (int c = 0; c < whole.spectrum(); ++c)
        for (int64_t y = where.y; y < where.bottom(); ++y)
            for (int64_t x = where.x; x < where.right(); ++x) {
                const float a = pixels(int(x - part.getFrameX()), int(y - part.getFrameY()), 0, c);
                const float b = whole(int(x), int(y), 0, c);
                const float difference = std::isnan(a) || std::isnan(b)
                                             ? (std::isnan(a) == std::isnan(b) ? 0.0f : 1e9f)
                                             : std::fabs(a - b);
                largest = std::max(largest, difference);
            }
    return largest;
}

class RegionRender : public ::testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite() { LoadedEffects::ensureLoaded(); }
};

struct RunResult
{
    bool done = false;
    MImage::Shared image;
};

RunResult runOn(const MOperation::Shared& effect, const MImage::Shared& input,
                const NProcess::MRunStatistics::Shared& statistics)
{
    const auto task = ImageOperationTest::operationTask(effect, input);
    task->getOperationContext()->setStatistics(statistics);
    RunResult result;
    if (!effect->initialize(task))
        return result;
    result.done = effect->execute(task);
    const auto output = MImage::Cast(task->getOutputObject());
    result.image = output && output->getImage() ? output : input;
    return result;
}

} // namespace

TEST_P(RegionRender, EveryEffectGivesOfAPartThePixelsOfTheWholeFrameThere)
{
    const int threads = GetParam();
    const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
    const double tolerance = 255.0 * 1e-4;
    std::set<std::string> whole;
    std::set<std::string> regional;
    for (const auto& entry : goldenCases())
        for (const auto& setting : entry.settings)
            for (const GoldenPicture kind : {GoldenPicture::Rgba, GoldenPicture::Grey}) {
                const std::string name =
                    std::string(entry.type) + "-" + setting.name + "-" + pictureName(kind);
                SCOPED_TRACE(name + " at " + std::to_string(threads) + " threads");
                const auto found = NReflection::MObjectFactory::findClass(entry.type);
                const auto effect = found ? MOperation::Cast(found->createObject()) : nullptr;
                ASSERT_TRUE(effect);
                applySetting(effect, setting);
                const ToolkitImage picture = largerPicture(kind);
                // What the effect reads over the whole frame, which a part is given.
                const auto read = NProcess::MRunStatistics::Create();
                const RunResult reference = runOn(effect, ImageOperationTest::imageOf(picture), read);
                ASSERT_TRUE(reference.image);
                const auto& expected = *static_cast<const ToolkitImage*>(reference.image->getImage());
                ASSERT_TRUE(expected.is_sameXYC(picture)) << "the effect changed the frame's sides";
                const PixelRect frame{0, 0, picture.width(), picture.height()};
                const auto seed = static_cast<unsigned>(std::hash<std::string>()(name));
                std::mt19937 random(seed);
                for (const PixelRect& part : partsOf(picture.width(), picture.height(), random)) {
                    SCOPED_TRACE("part " + std::to_string(part.x) + ", " + std::to_string(part.y) + ", " +
                                 std::to_string(part.width) + " x " + std::to_string(part.height) +
                                 " of the parts seeded " + std::to_string(seed));
                    const auto given = NProcess::MRunStatistics::Create();
                    for (const auto& [operation, reading] : read->recorded())
                        given->give(operation, reading);
                    const auto asked = ImageOperationTest::operationTask(effect, nullptr);
                    asked->getOperationContext()->setStatistics(given);
                    ASSERT_TRUE(effect->initialize(asked));
                    PixelRect read;
                    if (!effect->inputRegion(asked, part, frame, read)) {
                        whole.insert(entry.type);
                        break;
                    }
                    regional.insert(entry.type);
                    ASSERT_TRUE(read.contains(part));
                    read = read.intersected(frame);
                    const auto input = MImage::CreateFramePart(ImageOperationTest::imageOf(picture), read);
                    ASSERT_TRUE(input);
                    const RunResult run = runOn(effect, input, given);
                    EXPECT_EQ(run.done, reference.done);
                    ASSERT_TRUE(run.image);
                    ASSERT_EQ(run.image->getFramePlace(), read) << "the effect moved the part";
                    ASSERT_EQ(run.image->getSpectrum(), reference.image->getSpectrum());
                    EXPECT_LE(largestDifference(*run.image, expected, part), tolerance);
                }
            }
    // Both lists in the test's output, so that what still runs whole is plain to see.
    std::string wholeList;
    for (const auto& type : whole)
        wholeList += " " + type;
    std::printf("needs the whole picture (%zu types):%s\n", whole.size(), wholeList.c_str());
    std::printf("renders parts: %zu types\n", regional.size());
    EXPECT_FALSE(regional.empty());
}

// An effect whose figures are only its picture's range has them gathered from runs of bands that cover
// the frame, none of which reads the whole picture: the lowest and highest of the bands' ranges are the
// figures of the whole frame, and the bands given them make the whole frame's pixels.
TEST_P(RegionRender, AnEffectThatReadsOnlyItsRangeHasItGatheredFromBands)
{
    const int threads = GetParam();
    const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
    const double tolerance = 255.0 * 1e-4;
    std::set<std::string> gathered;
    for (const auto& entry : goldenCases())
        for (const auto& setting : entry.settings)
            for (const GoldenPicture kind : {GoldenPicture::Rgba, GoldenPicture::Grey}) {
                const std::string name =
                    std::string(entry.type) + "-" + setting.name + "-" + pictureName(kind);
                SCOPED_TRACE(name + " at " + std::to_string(threads) + " threads");
                const auto found = NReflection::MObjectFactory::findClass(entry.type);
                const auto effect = found ? MOperation::Cast(found->createObject()) : nullptr;
                ASSERT_TRUE(effect);
                applySetting(effect, setting);
                const auto asked = ImageOperationTest::operationTask(effect, nullptr);
                ASSERT_TRUE(effect->initialize(asked));
                if (!effect->readsOnlyItsRange(asked))
                    continue;
                EXPECT_TRUE(effect->readsWholeFigures(asked));
                gathered.insert(entry.type);
                const ToolkitImage picture = largerPicture(kind);
                const auto read = NProcess::MRunStatistics::Create();
                const RunResult reference = runOn(effect, ImageOperationTest::imageOf(picture), read);
                ASSERT_TRUE(reference.image);
                const auto recorded = read->recorded();
                ASSERT_EQ(recorded.count(effect.get()), 1u);
                const auto& expected = *static_cast<const ToolkitImage*>(reference.image->getImage());
                const PixelRect frame{0, 0, picture.width(), picture.height()};
                const int rows = picture.height() / 3 + 1;
                std::vector<PixelRect> bands;
                for (int y = 0; y < picture.height(); y += rows)
                    bands.push_back({0, y, picture.width(), std::min(rows, picture.height() - y)});
                const auto statistics = NProcess::MRunStatistics::Create();
                const auto bandRun = [&](const PixelRect& band) {
                    const auto task = ImageOperationTest::operationTask(effect, nullptr);
                    task->getOperationContext()->setStatistics(statistics);
                    EXPECT_TRUE(effect->initialize(task));
                    PixelRect region;
                    EXPECT_TRUE(effect->inputRegion(task, band, frame, region))
                        << "a band asks the whole frame";
                    region = region.intersected(frame);
                    return runOn(effect,
                                 MImage::CreateFramePart(ImageOperationTest::imageOf(picture), region),
                                 statistics);
                };
                statistics->gather(effect.get());
                for (const PixelRect& band : bands)
                    ASSERT_TRUE(bandRun(band).image);
                ASSERT_TRUE(statistics->giveGathered(effect.get()));
                NProcess::MRunStatistics::Figures figures;
                ASSERT_TRUE(statistics->take(effect.get(), figures));
                EXPECT_EQ(figures, recorded.at(effect.get()).figures);
                for (const PixelRect& band : bands) {
                    const RunResult run = bandRun(band);
                    ASSERT_TRUE(run.image);
                    EXPECT_LE(largestDifference(*run.image, expected, band), tolerance);
                }
            }
    EXPECT_TRUE(gathered.count("OImageUnsharpMask")) << "no effect had its range gathered";
}

INSTANTIATE_TEST_SUITE_P(Threads, RegionRender, ::testing::Values(1, 2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });
