/*
 * Holds the table of effect settings that the golden, thread and coverage tests walk, and puts one
 * setting onto a live effect. A test takes the table from goldenCases and hands a setting to
 * applySetting inside the callback it gives to runLoaded; the pass-count and spread tests hand
 * over settings of their own instead. A setting's "field=value" texts are written first, then its
 * bends replace the knots of single colour curves. Bends only point at their knot lists, so a list
 * has to stay alive for as long as a setting refers to it. Problems surface as gtest failures and
 * not as return values.
 */
#include "GoldenCases.h"

#include "ParameterText.h"

#include "Process/MCubicSpline.h"
#include "Process/MObjectChoiceParameter.h"
#include "Reflection/MCompound.h"

#include <gtest/gtest.h>

#include <string>

namespace EffectTest {

using NProcess::MOperation;

// Raises the middle (128 to 160) and, unlike the other two lists, moves both ends as well: 0 goes
// to 20 and 255 to 250. A curve given these knots therefore changes black and white too.
const Knots kLift = {{0, 20}, {128, 160}, {255, 250}};
// Keeps both ends and steepens the middle: 64 drops to 40 and 192 rises to 220, so a span of 128
// is spread over 180.
const Knots kS = {{0, 0}, {64, 40}, {192, 220}, {255, 255}};
// Keeps both ends and pulls the lower middle down, 100 to 60. With a single inner knot it bends
// one way only, where kS bends both ways.
const Knots kDip = {{0, 0}, {100, 60}, {255, 255}};

namespace {

// Walks from the effect to its choice of curve sets, from there to one set, to that set's own
// choice of curves, and to one curve. Each step needs the result of the one before, so each is
// checked first. A failed ASSERT leaves only this function: the test is marked as failed, but the
// caller carries on with its next bend.
void bendCurve(const MOperation::Shared& effect, const Bend& bend)
{
    const auto sets = NProcess::MObjectChoiceParameter::Cast(effect->getField("Curves"));
    ASSERT_TRUE(sets);
    // Selects the set as well as reaching into it, which is why the table's bent settings need no
    // "Curves=" text. With bends in several sets the last one would decide the selection, so the
    // bends of one setting all name the same set.
    sets->setCurrentIndex(bend.set);
    // The cast gives null for an item that is no compound, and getField below must not be called
    // on that.
    const auto set = std::dynamic_pointer_cast<NReflection::MCompound>(sets->getItem(bend.set));
    ASSERT_TRUE(set);
    // The same field name as on the effect, but one level down: here it holds the single curves of
    // the chosen set.
    const auto curves = NProcess::MObjectChoiceParameter::Cast(set->getField("Curves"));
    ASSERT_TRUE(curves);
    // The position is passed on unshifted. The table uses 1 to 5 for the five RGB curves and never
    // 0, so {0, 5, &kDip} bends the last of them, alpha.
    const auto curve = NProcess::MCubicSpline::Cast(curves->getItem(bend.position));
    ASSERT_TRUE(curve) << bend.position;
    curve->setKnots(*bend.knots);
}

} // namespace

// Built once, on the first call, and handed out by reference, so callers can keep pointers into it
// until the program ends. The type and setting names form the golden's name, so renaming one makes
// the test look for another golden, and two settings of one type must not share a name. One added
// setting costs 16 runs: four pictures at three thread counts against the goldens, then two
// pictures at one and at eight threads against each other.
const std::vector<GoldenCase>& goldenCases()
{
    // The items of the sets: RGB has the common curve, red, green, blue and alpha; HSV hue, saturation and
    // value; Lab, YCbCr their three channels; CMYK its four inks.
    static const std::vector<GoldenCase> cases = {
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
           {"Color=(200, 90, 40, 255)", "Amount=0.8", "VarianceType=No Blending",
            "PreserveBrightness=false"}}}},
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
           {"Width=1.2", "Height=0.5", "Angle=30", "CenterX=0.3", "CenterY=-0.2", "Softness=0.4",
            "Opacity=0.7", "Color=(200, 30, 30, 255)"}}}},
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
         {{"defaults", {}},
          {"sinusoidal", {"Shape=Sinusoidal", "Amplitude=30", "Frequency=50", "Angle=30"}}}},
        // Edge Effects
        {"OImageDOG", {{"defaults", {}}, {"inverted", {"Sigma1=0.5", "Sigma2=4", "Invert=true"}}}},
        {"OImageDilate", {{"defaults", {}}, {"large", {"Size=8"}}}},
        {"OImageEdges", {{"defaults", {}}, {"plain", {"Invert=false"}}}},
        {"OImageErode", {{"defaults", {}}, {"large", {"Size=8"}}}},
        // Light and Shadow Effects
        {"OImageGlow",
         {{"defaults", {}}, {"strong", {"Amount=3", "Radius=3", "Sharpness=50", "Blending=0.6"}}}},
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
    return cases;
}

// Changes only what the setting names; "defaults", with no texts and no bends, leaves the effect
// as it came. It returns void because gtest's ASSERT macros need that, so a caller learns of a
// failure from the test's state alone.
void applySetting(const MOperation::Shared& effect, const Setting& setting)
{
    for (const std::string value : setting.values) {
        // The first equals sign splits the text, so a value may contain more of them. "Color=(170,
        // 120, 100, 255)" gives the field "Color" and the rest, commas and blanks included.
        const auto equals = value.find('=');
        // A text without the sign ends the whole setting here: later texts and all bends are left
        // out.
        ASSERT_NE(equals, std::string::npos) << value;
        const std::string field = value.substr(0, equals);
        // Blanks are not trimmed, so the trailing one in "Channel=Average " reaches setValue. A
        // refused value is reported with its full text, and the remaining ones are still applied.
        EXPECT_TRUE(EffectTest::setValue(effect->getField(field), value.substr(equals + 1))) << value;
    }
    // Bends come after the texts because each selects its own set: a "Curves=" text in the same
    // setting would otherwise override that choice.
    for (const auto& bend : setting.bends)
        bendCurve(effect, bend);
}

} // namespace EffectTest
