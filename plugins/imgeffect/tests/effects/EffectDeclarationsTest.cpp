// The parameters every effect of the second catalogue makes: their classes, defaults, ranges, steps, texts
// and choice lists, in the order of their fields; and the few settings they make beyond their rows.

#include "EffectTestTypes.h"
#include "ParameterText.h"

#include "ImageEffect/OColorTemperature.h"
#include "ImageEffect/OImageCartoon.h"
#include "ImageEffect/OImageDOG.h"
#include "ImageEffect/OImageDarkGlow.h"
#include "ImageEffect/OImageDeform.h"
#include "ImageEffect/OImageDilate.h"
#include "ImageEffect/OImageDropShadow.h"
#include "ImageEffect/OImageEdgeGlow.h"
#include "ImageEffect/OImageEdges.h"
#include "ImageEffect/OImageErode.h"
#include "ImageEffect/OImageExposure.h"
#include "ImageEffect/OImageGlow.h"
#include "ImageEffect/OImageGrain.h"
#include "ImageEffect/OImageHSL.h"
#include "ImageEffect/OImageLensDistorsion.h"
#include "ImageEffect/OImageLinearColorGradient.h"
#include "ImageEffect/OImagePixelize.h"
#include "ImageEffect/OImageRadialColorGradient.h"
#include "ImageEffect/OImageRedEye.h"
#include "ImageEffect/OImageRipple.h"
#include "ImageEffect/OImageSketch.h"
#include "ImageEffect/OImageSoftGlow.h"
#include "ImageEffect/OImageSoftlight.h"
#include "ImageEffect/OImageSolarize.h"
#include "ImageEffect/OImageTwirl.h"
#include "ImageEffect/OImageVibrance.h"
#include "ImageEffect/OImageWater.h"
#include "ImageEffect/OImageWave.h"
#include "ImageEffect/OImageWaveletDenoise.h"
#include "Process/MParameter.h"
#include "Reflection/MCompound.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

using namespace NImage;
using namespace NReflection;

namespace {

// One effect class with the complete text expected of its parameters. The text is compared as a
// whole, so a new, missing, renamed or reordered parameter fails the test just as a changed
// default, range or step does.
struct Declaration
{
    // A pointer to the class's Class function rather than the type itself. The table is built
    // during static initialisation, and the type is asked for only when the test runs and the
    // reflection system is in place.
    std::shared_ptr<MType> (*type)();
    // One line a parameter field: Field = parameter, as ParameterText writes it.
    const char* parameters;
};

// An effect is checked only if it has an entry here. Each line, the last one included, ends with a
// newline, and the lines follow the order of the field definitions. Neighbouring literals are
// joined by the language, so the split blending lists read "Hard Light" with one space. Large
// numbers appear with six digits, as in 2.14748e+09, so a difference beyond the sixth digit does
// not show.
const Declaration kDeclarations[] = {
    {&OColorTemperature::Class, "Temperature = 6700 [1500, 15000] 100\n"},
    {&OImageCartoon::Class, "Smoothness = 0.5 [0, 2] 0.01\n"
                            "Sharpness = 5 [0.1, 100] 0.01\n"
                            "Threshold = 15 [0, 100] 0.01\n"
                            "Thickness = 0.01 [0, 1] 0.01\n"
                            "Quantize = 100 [2, 256] 1\n"},
    {&OImageDOG::Class, "Sigma1 = 1 [0, 10] 0.01\n"
                        "Sigma2 = 2 [0, 10] 0.01\n"
                        "Invert = false \"\"\n"},
    {&OImageDarkGlow::Class, "Amount = 1 [0, 10] 0.01\n"
                             "Radius = 1 [0, 10] 0.01\n"
                             "Sharpness = 0 [0, 100] 0.1\n"
                             "Blending = 1 [0, 1] 0.01\n"},
    {&OImageDeform::Class, "Amplitude = 0.1 [0, 10] 0.01\n"
                           "Size = 0.5 [0, 1] 0.01\n"
                           "Randomize = false \"Randomize\"\n"
                           "Seed = 0 [0, 2.14748e+09] 1\n"},
    {&OImageDilate::Class, "Size = 1 [0, 100] 0.01\n"},
    {&OImageDropShadow::Class, "ShadowSize = 5 [0, 100] 0.01\n"
                               "ShadowFeather = 1 [0, 100] 0.01\n"
                               "ShadowX = 0 [-100, 100] 0.01\n"
                               "ShadowY = 0 [-100, 100] 0.01\n"
                               "ShadowOpacity = 100 [0, 100] 0.01\n"
                               "ShadowColor = (0, 0, 0, 255)\n"},
    {&OImageEdgeGlow::Class, "Brightness = 1.5 [0, 10] 0.01\n"
                             "Radius = 0.5 [0, 10] 0.01\n"
                             "Blending = 1 [0, 1] 0.01\n"},
    {&OImageEdges::Class, "Invert = true \"\"\n"},
    {&OImageErode::Class, "Size = 1 [0, 100] 0.01\n"},
    {&OImageExposure::Class, "Exposure = 1 [0, 10] 0.01\n"
                             "Offset = 0 [-255, 255] 0.1\n"
                             "Gamma = 1 [0, 10] 0.01\n"},
    {&OImageGlow::Class, "Amount = 1 [0, 10] 0.01\n"
                         "Radius = 1 [0, 10] 0.01\n"
                         "Sharpness = 10 [0, 100] 0.1\n"
                         "Blending = 1 [0, 1] 0.01\n"},
    {&OImageGrain::Class, "Amount = 10 [0, 100] 1\n"
                          "GrainSize = 1 [0, 20] 1\n"
                          "Smoothness = 0 [0, 20] 1\n"
                          "Monochrome = true \"\"\n"
                          "Randomize = false \"Randomize\"\n"
                          "Seed = 0 [0, 2.14748e+09] 1\n"},
    {&OImageHSL::Class, "Hue = 0 [-180, 180] 0.1\n"
                        "Saturation = 0 [-1, 1] 0.1\n"
                        "Lightness = 0 [-1, 1] 0.1\n"},
    {&OImageLensDistorsion::Class, "Distorsion = 0 [-2, 2] 0.01\n"
                                   "Zoom = 0 [-10, 10] 0.1\n"},
    {&OImageLinearColorGradient::Class,
     "Opacity = 1 [0, 1] 0.01\n"
     "Angle = 0 [0, 360] 1\n"
     "FirstColorWidth = 0 [0, 1] 0.01\n"
     "SecondColorWidth = 1 [0, 1] 0.01\n"
     "Blending = 0 of None|Normal|Add|Difference|Multiply|Screen|Overlay|Lighten|Darken|Soft Light|Hard "
     "Light\n"
     "FirstColor = (0, 0, 0, 255)\n"
     "SecondColor = (255, 255, 255, 255)\n"},
    {&OImagePixelize::Class, "PixelSize = 1 [0, 50] 0.01\n"
                             "Square = true \"\"\n"},
    {&OImageRadialColorGradient::Class,
     "Opacity = 1 [0, 1] 0.01\n"
     "Position = (50, 50) % 0.1 / 1\n"
     "InnerRadius = 0 [0, 2] 0.001\n"
     "OuterRadius = 1 [0, 2] 0.001\n"
     "Blending = 0 of None|Normal|Add|Difference|Multiply|Screen|Overlay|Lighten|Darken|Soft Light|Hard "
     "Light\n"
     "PreserveAspect = false \"\"\n"
     "FirstColor = (255, 255, 255, 255)\n"
     "SecondColor = (0, 0, 0, 255)\n"},
    {&OImageRedEye::Class, "Threshold = 0.2 [0, 1] 0.01\n"
                           "Smoothness = 0.05 [0, 1] 0.01\n"
                           "Attenuation = 0 [0, 1] 0.01\n"},
    {&OImageRipple::Class, "Amplitude = 5 [0, 50] 0.1\n"
                           "Frequency = 10 [0, 100] 0.1\n"
                           "CenterX = 50 [0, 100] 0.1\n"
                           "CenterY = 50 [0, 100] 0.1\n"},
    {&OImageSketch::Class, "Radius = 1 [0, 10] 0.01\n"
                           "Threshold = 90 [0, 100] 0.01\n"
                           "Smoothness = 1 [0, 10] 0.01\n"},
    {&OImageSoftGlow::Class, "Radius = 2 [0, 10] 0.01\n"
                             "Edges = 5 [0, 10] 0.01\n"},
    {&OImageSoftlight::Class, "Range = 0.6 [0, 1] 0.01\n"
                              "Amplitude = 0.5 [0, 1.5] 0.01\n"
                              "Softness = 0.25 [0, 5] 0.01\n"
                              "Blending = 1 [0, 1] 0.01\n"},
    {&OImageSolarize::Class, "Threshold = 0.5 [0, 1] 0.01\n"},
    {&OImageTwirl::Class, "Amount = 2 [0, 10] 0.01\n"
                          "CenterX = 50 [0, 100] 0.01\n"
                          "CenterY = 50 [0, 100] 0.01\n"},
    {&OImageVibrance::Class, "Amount = 0 [-1, 1] 0.01\n"},
    {&OImageWater::Class, "Amplitude = 50 [0, 100] 0.01\n"
                          "Smoothness = 1 [0, 5] 0.01\n"
                          "Randomize = false \"Randomize\"\n"
                          "Seed = 0 [0, 2.14748e+09] 1\n"},
    {&OImageWave::Class, "Shape = 0 of Triangular|Sinusoidal\n"
                         "Amplitude = 10 [0, 100] 0.01\n"
                         "Frequency = 75 [1, 100] 0.01\n"
                         "Angle = 0 [0, 360] 0.01\n"},
    {&OImageWaveletDenoise::Class, "WaveletCount = 5 [0, 10] 1\n"
                                   "WaveletIndex = 5 [1, 5] 1\n"
                                   "RedChroma = 0 [0, 100] 1\n"
                                   "BlueChroma = 0 [0, 100] 1\n"
                                   "Luminance = 5 [0, 100] 1\n"},
};

// Creates the effect from its type and gives it as an MCompound, the class through which fields
// are read by name. The result is empty if the object is no compound, so the caller checks it
// before use. The type itself must not be null.
std::shared_ptr<MCompound> makeEffect(const std::shared_ptr<MType>& type)
{
    return std::dynamic_pointer_cast<MCompound>(type->createObject());
}

} // namespace

// Builds each effect's text from its field definitions and compares it with the table. For
// OImageDilate the loop finds one parameter field and writes "Size = 1 [0, 100] 0.01" and a
// newline, which must equal the entry to the last character.
TEST(EffectDeclarations, EveryEffectMakesItsParametersWithTheirValues)
{
    for (const auto& declaration : kDeclarations) {
        // Held for the whole round, because it creates the effect, lists the fields and later
        // tells the drop shadow from the other filters.
        const auto type = declaration.type();
        // All entries share the same assertions, so the type's name in the trace is what tells
        // which effect failed.
        SCOPED_TRACE(type->getNameValue());
        const auto effect = makeEffect(type);
        // A failure here ends the whole test and leaves the remaining entries unchecked, while a
        // wrong text below lets the loop go on to the next effect.
        ASSERT_TRUE(effect);
        std::string text;
        // Fields without a type and fields of other kinds are skipped, so the text holds
        // parameters only. The type test must come after the null test. The is call also accepts
        // classes derived from MParameter, which is how numbers, switches, colours and choices all
        // pass. The parameter is then read from the effect by the field's name, so the definition
        // and the object must agree on it.
        for (const auto& field : type->getFieldDefs()->getValues())
            if (const auto fieldType = field->getFieldType();
                fieldType && fieldType->is(NProcess::MParameter::Class()))
                text += field->getNameValue() + " = " +
                        EffectTest::describe(effect->getField(field->getNameValue())) + "\n";
        // A parameter field that the effect left empty is not skipped: describe writes "none" for
        // it, which differs from the entry.
        EXPECT_EQ(text, declaration.parameters);
        // Every filter has the base's layer switch, off but for the drop shadow, whose shadow needs the
        // layer.
        const auto layer = MImageFilter::Cast(effect)->getApplyToObjectLayer();
        // The layer switch stands in no entry of the table, so it is read through its own getter.
        // For the drop shadow the text says three things: the value is true, the default is still
        // false, and the parameter is disabled. The comparison of types relies on Class() giving
        // the same object at each call. The cast is used unchecked, so every class in the table
        // must be an MImageFilter.
        EXPECT_EQ(EffectTest::describe(layer),
                  type == OImageDropShadow::Class() ? "true \"\" default false disabled" : "false \"\"");
    }
}

// The two factors are not parameter fields, so the table above cannot notice a change in them.
// They differ, 1 for the amplitude and 10 for the softness, so a mix-up of the two would show.
TEST(EffectDeclarations, TheSoftLightScalesItsAmplitudeAndSoftness)
{
    const auto softlight = OImageSoftlight::Cast(OImageSoftlight::Class()->createObject());
    ASSERT_TRUE(softlight);
    EXPECT_FLOAT_EQ(softlight->getAmplitudeFactor(), 1.0f);
    EXPECT_FLOAT_EQ(softlight->getSoftnessFactor(), 10.0f);
}

// Asks for the layer image first without a task and then with a task that carries no picture. Both
// must give an empty result instead of failing, so a caller has to be ready for having no layer
// image.
TEST(EffectDeclarations, TheDropShadowFindsNoLayerImageWithoutAContext)
{
    // The effect comes from its class, as in the table's test, and is checked before use because
    // the cast gives nothing for an object of another class.
    const auto shadow = OImageDropShadow::Cast(OImageDropShadow::Class()->createObject());
    ASSERT_TRUE(shadow);
    EXPECT_FALSE(shadow->getContextLayerImage(nullptr));
    EXPECT_FALSE(shadow->getContextLayerImage(EffectTest::operationTask(shadow, nullptr)));
}
