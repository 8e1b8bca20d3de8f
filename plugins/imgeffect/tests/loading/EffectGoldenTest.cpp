// Every effect of the loaded plug-in gives the pictures it is known to give: each type of the catalogue that
// works on pixels, at its defaults and at settings that take its other paths (a seeded effect at a fixed
// seed), on a photo-like picture with alpha, without alpha, as grey and as grey with alpha, compared with the
// goldens in tests/goldens/loaded (see GoldenPictures.h for the tolerance and for how to write them afresh:
// ZAVREK_WRITE_GOLDENS=1 ./zavrek-imgeffect-loading-tests --gtest_filter='EffectGoldens*').
//
// The runs are repeated at each thread count the program's effects can be given; the pictures must not
// depend on it. The channel blurs, which no effect holds and no name reaches, have their goldens beside the
// algorithm tests.

#include "GoldenCases.h"
#include "GoldenPictures.h"
#include "LoadedEffects.h"
#include "ParameterText.h"

#include "Core/BandSchedule.h"
#include "Process/MCubicSpline.h"
#include "Process/MObjectChoiceParameter.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace EffectTest;
using NProcess::MOperation;

namespace {

const GoldenPicture kPictures[] = {GoldenPicture::Rgba, GoldenPicture::Rgb, GoldenPicture::Grey,
                                   GoldenPicture::GreyAlpha};

std::string goldenFolder()
{
    return std::string(ZAVREK_IMGEFFECT_GOLDENS) + "/loaded";
}

class EffectGoldens : public ::testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite() { LoadedEffects::ensureLoaded(); }
};

} // namespace

TEST_P(EffectGoldens, EveryEffectGivesItsGoldenPictures)
{
    const int threads = GetParam();
    const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
    GoldenStore store(goldenFolder());
    for (const auto& entry : goldenCases())
        for (const auto& setting : entry.settings)
            for (const GoldenPicture picture : kPictures) {
                const std::string name =
                    std::string(entry.type) + "-" + setting.name + "-" + pictureName(picture);
                SCOPED_TRACE(name + " at " + std::to_string(threads) + " threads");
                const auto run =
                    LoadedEffects::runLoaded(entry.type, goldenPicture(picture),
                                             [&](const MOperation::Shared& e) { applySetting(e, setting); });
                EXPECT_EQ(store.check(name, resultOf(run.done, run.errors, run.image)), "");
            }
    EXPECT_TRUE(store.unchecked().empty()) << store.unchecked().front();
}

TEST(EffectGoldenCases, CoverEveryTypeOfThePluginThatWorksOnPixels)
{
    LoadedEffects::ensureLoaded();
    std::set<std::string> covered;
    for (const auto& entry : goldenCases())
        covered.insert(entry.type);
    // The save operation writes files, the curve sets run inside the curves effect, and the channel blurs
    // are reached by no name.
    const std::set<std::string> elsewhere = {"OImageSave", "MColorCurve",  "MRGBCurves",  "MHSVCurves",
                                             "MLabCurves", "MYCbCrCurves", "MCMYKCurves", "MChannelBlur",
                                             "MRGBBlur",   "MHSVBlur",     "MLabBlur",    "MYCbCrBlur",
                                             "MCMYKBlur"};
    const auto package = NReflection::MPackageManager::Singleton()->getPackage("PImageEffectProcess");
    ASSERT_TRUE(package);
    for (const auto& key : package->getTypeItemKeys()) {
        const std::string type = key->getValue();
        EXPECT_TRUE(covered.count(type) || elsewhere.count(type)) << type << " has no goldens";
    }
}

TEST_P(EffectGoldens, SpreadMovesPixelsWithinTheirRange)
{
    const auto before = goldenPicture(GoldenPicture::Rgb);
    const auto run = LoadedEffects::runLoaded("OImageNoiseBlur", before, [](const MOperation::Shared& e) {
        applySetting(e, {"", {"Amount=3"}});
    });
    ASSERT_TRUE(run.done);
    ASSERT_TRUE(run.pixels.is_sameXYZC(before));
    EXPECT_GT((run.pixels - before).abs().max(), 1.0f);
    for (int c = 0; c < before.spectrum(); ++c) {
        float largest = 0.0f;
        const float smallest = before.get_shared_channel(c).min_max(largest);
        float movedLargest = 0.0f;
        const float movedSmallest = run.pixels.get_shared_channel(c).min_max(movedLargest);
        EXPECT_GE(movedSmallest, smallest - 1e-3f) << c;
        EXPECT_LE(movedLargest, largest + 1e-3f) << c;
    }
}

// Exactly the same samples, not just within the golden tolerance: every case of the catalogue at one thread
// in the frame's own bands against eight threads in bands of one row.
TEST(EffectGoldenThreads, EveryCaseGivesTheSameSamplesAtOneAndAtEightThreads)
{
    LoadedEffects::ensureLoaded();
    for (const auto& entry : goldenCases())
        for (const auto& setting : entry.settings)
            for (const GoldenPicture picture : {GoldenPicture::Rgba, GoldenPicture::Grey}) {
                SCOPED_TRACE(std::string(entry.type) + "-" + setting.name + "-" + pictureName(picture));
                const auto runAt = [&](int threads) {
                    const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
                    return LoadedEffects::runLoaded(
                        entry.type, goldenPicture(picture),
                        [&](const MOperation::Shared& e) { applySetting(e, setting); });
                };
                const auto one = runAt(1);
                const auto eight = runAt(8);
                ASSERT_EQ(one.done, eight.done);
                ASSERT_TRUE(one.pixels.is_sameXYZC(eight.pixels));
                EXPECT_EQ(
                    std::memcmp(one.pixels.data(), eight.pixels.data(), one.pixels.size() * sizeof(float)),
                    0);
            }
}

// A stage at its neutral value makes no pass over the pixels, and the stages that are not neutral share one.
TEST(EffectFramePasses, NeutralStagesMakeNoPassAndPointStagesShareOne)
{
    LoadedEffects::ensureLoaded();
    struct Case
    {
        const char* type;
        Setting setting;
        uint64_t passes;
    };
    const std::vector<Case> cases = {
        {"OImageBrightness", {"defaults", {}}, 0},
        {"OImageBrightness", {"about zero", {"Brightness=0.0005", "Contrast=-0.0005"}}, 0},
        {"OImageBrightness", {"brighter", {"Brightness=10"}}, 1},
        {"OImageBrightness", {"brighter and steeper", {"Brightness=10", "Contrast=20"}}, 1},
        {"OImageBrightness", {"flatter", {"Contrast=-20"}}, 1},
        {"OImageExposure", {"defaults", {}}, 0},
        {"OImageExposure", {"exposure and offset", {"Exposure=1.5", "Offset=-10"}}, 1},
        // The range the gamma stretches from is taken in the pass of the other two stages.
        {"OImageExposure", {"exposure and gamma", {"Exposure=1.5", "Gamma=2"}}, 2},
        {"OImageBlur", {"none", {"Amount=0"}}, 0},
        {"OImageUnsharpMask", {"none", {"Sharpness=0"}}, 0},
        {"OImageSharpen", {"none", {"Sharpness=0"}}, 0},
        {"OImageLinearBlur", {"none", {"Amount=0"}}, 0},
        // Along one axis: the rows in one pass, the columns in another.
        {"OImageLinearBlur", {"horizontal", {"Direction=Horizontal", "Amount=2"}}, 1},
        {"OImageLinearBlur", {"vertical", {"Direction=Vertical", "Amount=2"}}, 1},
        {"OImageRadialBlur", {"none", {"Amount=0"}}, 0},
        {"OImageAngularBlur", {"none", {"Amount=0"}}, 0},
        {"OImageZoomBlur", {"none", {"Magnification=0"}}, 0},
        {"OImageSmooth", {"guided without a radius", {"SmoothingType=Guided", "Radius=0"}}, 0},
        {"OImageBlurMedian", {"one pixel", {"FilterSize=1"}}, 0},
        {"OImageErode", {"under two pixels", {"Size=0.1"}}, 0},
        {"OImageHSL", {"defaults", {}}, 0},
        {"OImageHSL", {"turned", {"Hue=60", "Saturation=0.4"}}, 1},
        {"OImageVibrance", {"defaults", {}}, 0},
        {"OImageVibrance", {"more", {"Amount=0.7"}}, 1},
        {"OImageColorBoost", {"none", {"Amount=0"}}, 0},
        // The boost and the range it leaves in one pass, the stretch to the full range in another.
        {"OImageColorBoost", {"boosted", {"Amount=0.5"}}, 2},
        {"OImagePixelize", {"blocks of one pixel", {"PixelSize=0"}}, 0},
        // The mask cuts only alpha, which the picture here lacks.
        {"OImageColorMask", {"no alpha", {"Method=RGB"}}, 0},
        // Identity curves make no pass; moved ones share one.
        {"OImageColorCurves", {"defaults", {}}, 0},
        {"OImageColorCurves", {"rgb", {}, {{0, 1, &kS}, {0, 2, &kLift}, {0, 5, &kDip}}}, 1},
        // A glow laid at no opacity, or a black one, changes nothing; one laid takes the grey with its
        // contrast, its blur along the rows and along the columns, and the screen.
        {"OImageGlow", {"no opacity", {"Blending=0"}}, 0},
        {"OImageGlow", {"black", {"Amount=0"}}, 0},
        {"OImageGlow", {"defaults", {}}, 4},
        // The dark glow also reflects the picture about its largest value, before and after.
        {"OImageDarkGlow", {"defaults", {}}, 6},
        {"OImageEdgeGlow", {"no opacity", {"Blending=0"}}, 0},
        // A warp reads the picture into planes of its own in one pass and copies them back in another.
        {"OImageRipple", {"flat", {"Amplitude=0"}}, 0},
        {"OImageRipple", {"rings", {"Amplitude=10"}}, 2},
        // Its three resamplings, into polar form, along the angle and back, in the one.
        {"OImageTwirl", {"defaults", {}}, 2},
        {"OImageWave", {"flat", {"Amplitude=0"}}, 0},
        {"OImageDeform", {"still", {"Amplitude=0"}}, 0},
        // A grid of the whole size holds no displacement.
        {"OImageDeform", {"whole size", {"Size=1"}}, 0},
        {"OImageLensDistorsion", {"defaults", {}}, 0},
        {"OImageLensDistorsion", {"zoom only", {"Zoom=2"}}, 2},
        // The bend finds its mask's range in a pass of its own; the zoom then reads the bent planes
        // straight back into the picture.
        {"OImageLensDistorsion", {"barrel and zoom", {"Distorsion=0.5", "Zoom=2"}}, 3},
        // A set that converts into its colour space skips the round trip while its curves keep their
        // values, and converts, maps and converts back in one pass otherwise.
        {"OImageColorCurves", {"hsv identity", {"Curves=1"}}, 0},
        {"OImageColorCurves", {"cmyk identity", {"Curves=4"}}, 0},
        {"OImageColorCurves", {"hsv", {}, {{1, 1, &kLift}, {1, 2, &kS}}}, 1},
        {"OImageColorCurves", {"lab", {}, {{2, 1, &kS}, {2, 3, &kDip}}}, 1},
        {"OImageColorCurves", {"ycbcr", {}, {{3, 1, &kDip}, {3, 2, &kLift}}}, 1},
        {"OImageColorCurves", {"cmyk", {}, {{4, 1, &kLift}, {4, 4, &kS}}}, 1},
    };
    const auto picture = goldenPicture(GoldenPicture::Rgb);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.setting.name);
        const uint64_t before = NCore::BandSchedule::passCount();
        const auto run = LoadedEffects::runLoaded(
            c.type, picture, [&](const MOperation::Shared& e) { applySetting(e, c.setting); });
        EXPECT_TRUE(run.done);
        EXPECT_EQ(NCore::BandSchedule::passCount() - before, c.passes);
        if (c.passes == 0) {
            EXPECT_EQ((run.pixels - picture).abs().max(), 0.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, EffectGoldens, ::testing::Values(1, 2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });
