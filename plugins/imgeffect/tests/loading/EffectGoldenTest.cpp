// Every effect of the loaded plug-in gives the pictures it is known to give: each type of the catalogue that
// works on pixels, at its defaults and at settings that take its other paths (a seeded effect at a fixed
// seed), on a photo-like picture with alpha, without alpha, as grey and as grey with alpha, compared with the
// goldens in tests/goldens/loaded (see GoldenPictures.h for the tolerance and for how to write them afresh:
// ZAVREK_WRITE_GOLDENS=1 ./zavrek-imgeffect-loading-tests --gtest_filter='EffectGoldens*').
//
// The runs are repeated at each thread count the program's effects can be given; the pictures must not
// depend on it. The channel blurs, which no effect holds and no name reaches, have their goldens beside the
// algorithm tests.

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

using Knots = std::vector<std::pair<float, float>>;

const Knots kLift = {{0, 20}, {128, 160}, {255, 250}};
const Knots kS = {{0, 0}, {64, 40}, {192, 220}, {255, 255}};
const Knots kDip = {{0, 0}, {100, 60}, {255, 255}};

// New knots for the channel curve at that position of the curves effect's set of that index (position 0 is
// the disabled "Default"); the set is chosen.
struct Bend
{
    uint64_t set;
    uint64_t position;
    const Knots* knots;
};

struct Setting
{
    const char* name;
    // "Field=value", each value as ParameterText's setValue reads it.
    std::vector<const char*> values;
    std::vector<Bend> bends = {};
};

struct GoldenCase
{
    const char* type;
    std::vector<Setting> settings;
};

void bendCurve(const MOperation::Shared& effect, const Bend& bend)
{
    const auto sets = NProcess::MObjectChoiceParameter::Cast(effect->getField("Curves"));
    ASSERT_TRUE(sets);
    sets->setCurrentIndex(bend.set);
    const auto set = std::dynamic_pointer_cast<NReflection::MCompound>(sets->getItem(bend.set));
    ASSERT_TRUE(set);
    const auto curves = NProcess::MObjectChoiceParameter::Cast(set->getField("Curves"));
    ASSERT_TRUE(curves);
    const auto curve = NProcess::MCubicSpline::Cast(curves->getItem(bend.position));
    ASSERT_TRUE(curve) << bend.position;
    curve->setKnots(*bend.knots);
}

// The items of the sets: RGB has the common curve, red, green, blue and alpha; HSV hue, saturation and
// value; Lab, YCbCr their three channels; CMYK its four inks.
const GoldenCase kCases[] = {
    // Adjust
    {"OImageAutoColor",
     {{"defaults", {}},
      {"noneutral", {"AdjustNeutralColor=false", "ClipLow=2", "ClipHigh=5"}},
      {"together", {"AdjustChannelContrast=false", "ClipLow=0", "ClipHigh=0"}}}},
    {"OImageAutoLevels", {{"defaults", {}}, {"dark", {"MidRange=0.25"}}}},
    {"OImageBrightness",
     {{"defaults", {}},
      {"brighter", {"Brightness=30", "Contrast=20"}},
      {"darker", {"Brightness=-40", "Contrast=-15", "ContrastMidPoint=0.3"}}}},
    {"OImageColorBalance",
     {{"defaults", {}},
      {"warm", {"Color=(170, 120, 100, 255)"}},
      {"free", {"Color=(100, 150, 170, 255)", "PreserveBrightness=false"}}}},
    {"OImageColorBoost", {{"defaults", {}}, {"strong", {"Amount=0.9"}}}},
    {"OColorTemperature",
     {{"defaults", {}}, {"warm", {"Temperature=3000"}}, {"cold", {"Temperature=12000"}}}},
    {"OImageColorCurves",
     {{"defaults", {}},
      {"rgb", {}, {{0, 1, &kS}, {0, 2, &kLift}, {0, 5, &kDip}}},
      {"hsv", {}, {{1, 1, &kLift}, {1, 2, &kS}}},
      {"lab", {}, {{2, 1, &kS}, {2, 3, &kDip}}},
      {"ycbcr", {}, {{3, 1, &kDip}, {3, 2, &kLift}}},
      {"cmyk", {}, {{4, 1, &kLift}, {4, 4, &kS}}},
      {"cmykidentity", {"Curves=4"}}}},
    {"OImageEqualize", {{"defaults", {}}, {"coarse", {"Levels=8"}}}},
    {"OImageExposure",
     {{"defaults", {}},
      {"brighter", {"Exposure=1.5", "Offset=10", "Gamma=0.8"}},
      {"darker", {"Exposure=0.5", "Offset=-20", "Gamma=2.2"}}}},
    {"OImageHSL",
     {{"defaults", {}},
      {"turned", {"Hue=60", "Saturation=0.4", "Lightness=-0.2"}},
      {"pale", {"Hue=-120", "Saturation=-0.8", "Lightness=0.5"}}}},
    {"OImageTint",
     {{"defaults", {}},
      {"chroma",
       {"Color=(40, 120, 200, 255)", "VarianceType=Chromiance", "VarianceContrast=10",
        "InverseVariance=true"}},
      {"plain",
       {"Color=(200, 90, 40, 255)", "Amount=0.8", "VarianceType=No Blending", "PreserveBrightness=false"}}}},
    {"OImageVibrance", {{"defaults", {}}, {"more", {"Amount=0.7"}}, {"less", {"Amount=-0.5"}}}},
    {"OImageWhiteBalance", {{"defaults", {}}, {"warm", {"Color=(240, 220, 180, 255)"}}}},
    // Enhance
    {"OImageWaveletDenoise",
     {{"defaults", {}},
      {"strong", {"Luminance=40", "BlueChroma=30", "RedChroma=20"}},
      {"coarse", {"Luminance=60", "WaveletIndex=2"}}}},
    {"OImageSmooth",
     {{"defaults", {}},
      {"bilateral", {"SmoothingType=Bilateral", "Radius=2", "Amount=10"}},
      {"guided", {"Radius=2", "Amount=1"}}}},
    {"OImageBlurMedian", {{"defaults", {}}, {"odd", {"FilterSize=3"}}, {"none", {"FilterSize=0"}}}},
    {"OImageRedEye",
     {{"defaults", {}},
      {"sharp", {"Threshold=0.1", "Smoothness=0"}},
      {"soft", {"Threshold=0.25", "Smoothness=0.02", "Attenuation=0.3"}}}},
    {"OImageSharpen", {{"defaults", {}}, {"strong", {"Sharpness=0.6"}}}},
    {"OImageUnsharpMask", {{"defaults", {}}, {"wide", {"Sharpness=0.6", "Radius=0.02"}}}},
    // Blur
    {"OImageBlur", {{"defaults", {}}, {"strong", {"Amount=4"}}}},
    {"OImageLinearBlur", {{"defaults", {}}, {"vertical", {"Direction=Vertical", "Amount=4"}}}},
    {"OImageRadialBlur",
     {{"defaults", {}}, {"offcentre", {"Amount=3", "CenterX=30", "CenterY=70", "Level=2"}}}},
    {"OImageAngularBlur", {{"defaults", {}}, {"offcentre", {"Amount=4", "CenterX=25", "CenterY=40"}}}},
    {"OImageZoomBlur",
     {{"defaults", {}}, {"shrinking", {"Magnification=-0.5", "Amount=3", "CenterX=30", "CenterY=60"}}}},
    // Photo Effects
    {"OImageGrain",
     {{"defaults", {}},
      {"colour", {"Amount=30", "GrainSize=3", "Smoothness=2", "Monochrome=false", "Seed=99"}},
      {"cells", {"Amount=25", "GrainSize=4", "Monochrome=false", "Seed=5"}},
      {"smooth", {"Amount=20", "Smoothness=3", "Seed=5"}}}},
    {"OImageInvert", {{"defaults", {}}}},
    {"OImageVignette",
     {{"defaults", {}},
      {"tilted",
       {"Width=1.2", "Height=0.5", "Angle=30", "CenterX=0.3", "CenterY=-0.2", "Softness=0.4", "Opacity=0.7",
        "Color=(200, 30, 30, 255)"}}}},
    {"OImageLinearColorGradient",
     {{"defaults", {}},
      {"overlay",
       {"FirstColorWidth=0.2", "SecondColorWidth=0.8", "Angle=45", "Opacity=0.7", "Blending=Overlay",
        "FirstColor=(20, 40, 160, 255)", "SecondColor=(250, 200, 60, 200)"}},
      {"multiply", {"Angle=200", "Blending=Multiply"}}}},
    {"OImageRadialColorGradient",
     {{"defaults", {}},
      {"screen",
       {"Position=(30, 60)", "InnerRadius=0.2", "OuterRadius=1.4", "Blending=Screen", "Opacity=0.6",
        "PreserveAspect=true"}},
      {"softlight", {"Blending=Soft Light", "FirstColor=(255, 120, 0, 255)"}}}},
    // Artistic Effects
    {"OImageThreshold",
     {{"defaults", {}},
      {"luminance", {"Channel=Luminance", "SoftThreshold=true", "Threshold=0.4"}},
      {"average", {"Channel=Average ", "Invert=true"}},
      {"green", {"Channel=Green", "Threshold=0.6"}}}},
    {"OImageSolarize", {{"defaults", {}}, {"high", {"Threshold=0.8"}}}},
    {"OImageCartoon",
     {{"defaults", {}},
      {"bold", {"Smoothness=1", "Sharpness=20", "Threshold=30", "Thickness=0.5", "Quantize=8"}}}},
    {"OImageSketch", {{"defaults", {}}, {"wide", {"Radius=3", "Threshold=70", "Smoothness=3"}}}},
    // Distortion Effects
    {"OImageLensDistorsion",
     {{"defaults", {}}, {"barrel", {"Distorsion=0.5", "Zoom=2"}}, {"pincushion", {"Distorsion=-1"}}}},
    {"OImageDeform", {{"defaults", {}}, {"seeded", {"Amplitude=2", "Size=0.2", "Seed=777"}}}},
    {"OImageRipple",
     {{"defaults", {}}, {"offcentre", {"Amplitude=10", "Frequency=30", "CenterX=20", "CenterY=80"}}}},
    {"OImageTwirl", {{"defaults", {}}, {"offcentre", {"Amount=5", "CenterX=30", "CenterY=60"}}}},
    {"OImagePixelize",
     {{"defaults", {}}, {"oblong", {"PixelSize=10", "Square=false"}}, {"square", {"PixelSize=20"}}}},
    {"OImageWater", {{"defaults", {}}, {"seeded", {"Amplitude=20", "Smoothness=2", "Seed=12345"}}}},
    {"OImageWave",
     {{"defaults", {}}, {"sinusoidal", {"Shape=Sinusoidal", "Amplitude=30", "Frequency=50", "Angle=30"}}}},
    // Edge Effects
    {"OImageDOG", {{"defaults", {}}, {"inverted", {"Sigma1=0.5", "Sigma2=4", "Invert=true"}}}},
    {"OImageDilate", {{"defaults", {}}, {"large", {"Size=8"}}}},
    {"OImageEdges", {{"defaults", {}}, {"plain", {"Invert=false"}}}},
    {"OImageErode", {{"defaults", {}}, {"large", {"Size=8"}}}},
    // Light and Shadow Effects
    {"OImageGlow", {{"defaults", {}}, {"strong", {"Amount=3", "Radius=3", "Sharpness=50", "Blending=0.6"}}}},
    {"OImageEdgeGlow", {{"defaults", {}}, {"wide", {"Radius=2", "Brightness=3", "Blending=0.5"}}}},
    {"OImageDarkGlow",
     {{"defaults", {}}, {"strong", {"Amount=3", "Radius=2", "Sharpness=30", "Blending=0.7"}}}},
    {"OImageSoftGlow", {{"defaults", {}}, {"wide", {"Radius=5", "Edges=2"}}}},
    {"OImageSoftlight",
     {{"defaults", {}}, {"strong", {"Range=0.3", "Amplitude=1", "Softness=1", "Blending=0.7"}}}},
    {"OImageDropShadow",
     {{"defaults", {}},
      {"offset",
       {"ShadowX=10", "ShadowY=15", "ShadowOpacity=60", "ShadowSize=12", "ShadowFeather=4",
        "ShadowColor=(30, 0, 60, 255)"}}}},
    // Masks
    {"OImageChromaKey",
     {{"defaults", {}},
      {"feathered", {"Tolerance=0.2", "Feather=0.1", "Falloff=3"}},
      {"nodespill", {"Tolerance=0.1", "Despill=false", "SpillColor=(200, 0, 0, 255)"}}}},
    {"OImageColorMask",
     {{"defaults", {}},
      {"rgb", {"Method=RGB", "SelectColor=(230, 30, 30, 255)", "Invert=true", "Amount=0.2"}},
      {"hue", {"Method=Hue", "SelectColor=(51, 161, 71, 255)", "Smoothness=0", "Tolerance=0.2"}}}},
    // Spread draws from a generator that no seed sets: only its amount of 0 has one picture.
    {"OImageNoiseBlur", {{"still", {"Amount=0"}}}},
};

const GoldenPicture kPictures[] = {GoldenPicture::Rgba, GoldenPicture::Rgb, GoldenPicture::Grey,
                                   GoldenPicture::GreyAlpha};

std::string goldenFolder()
{
    return std::string(ZAVREK_IMGEFFECT_GOLDENS) + "/loaded";
}

void apply(const MOperation::Shared& effect, const Setting& setting)
{
    for (const std::string value : setting.values) {
        const auto equals = value.find('=');
        ASSERT_NE(equals, std::string::npos) << value;
        const std::string field = value.substr(0, equals);
        EXPECT_TRUE(EffectTest::setValue(effect->getField(field), value.substr(equals + 1))) << value;
    }
    for (const auto& bend : setting.bends)
        bendCurve(effect, bend);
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
    for (const auto& entry : kCases)
        for (const auto& setting : entry.settings)
            for (const GoldenPicture picture : kPictures) {
                const std::string name =
                    std::string(entry.type) + "-" + setting.name + "-" + pictureName(picture);
                SCOPED_TRACE(name + " at " + std::to_string(threads) + " threads");
                const auto run =
                    LoadedEffects::runLoaded(entry.type, goldenPicture(picture),
                                             [&](const MOperation::Shared& e) { apply(e, setting); });
                EXPECT_EQ(store.check(name, resultOf(run.done, run.errors, run.image)), "");
            }
    EXPECT_TRUE(store.unchecked().empty()) << store.unchecked().front();
}

TEST(EffectGoldenCases, CoverEveryTypeOfThePluginThatWorksOnPixels)
{
    LoadedEffects::ensureLoaded();
    std::set<std::string> covered;
    for (const auto& entry : kCases)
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
        apply(e, {"", {"Amount=3"}});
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
    for (const auto& entry : kCases)
        for (const auto& setting : entry.settings)
            for (const GoldenPicture picture : {GoldenPicture::Rgba, GoldenPicture::Grey}) {
                SCOPED_TRACE(std::string(entry.type) + "-" + setting.name + "-" + pictureName(picture));
                const auto runAt = [&](int threads) {
                    const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
                    return LoadedEffects::runLoaded(entry.type, goldenPicture(picture),
                                                    [&](const MOperation::Shared& e) { apply(e, setting); });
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
        const auto run = LoadedEffects::runLoaded(c.type, picture,
                                                  [&](const MOperation::Shared& e) { apply(e, c.setting); });
        EXPECT_TRUE(run.done);
        EXPECT_EQ(NCore::BandSchedule::passCount() - before, c.passes);
        if (c.passes == 0)
            EXPECT_EQ((run.pixels - picture).abs().max(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, EffectGoldens, ::testing::Values(1, 2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });
