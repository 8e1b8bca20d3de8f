// The effects plug-in as the program loads it: the built libraries of the image core and of the effects,
// copied into the plug-ins folders of an installation that the product's settings file names, found by the
// package manager and defined by their components. Every type the effects package files is then checked
// against the catalogue: its base, version, texts and associate, and its fields with their decorations and
// the parameters a new object holds in them; and some of the effects, run as the task engine runs them,
// keep their promises on pictures of known content.

#include "LoadedEffects.h"
#include "ParameterText.h"

#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MParameter.h"
#include "Process/MRunnable.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MTaskController.h"
#include "Process/TaskControl.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MScalar.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Reflection/MVersion.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProductManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace NReflection;
using LoadedEffects::defineStartUpTypes;
using LoadedEffects::loadPlugins;
using LoadedEffects::runLoaded;
using PluginInstallation::managerMessages;

namespace {

// One line for the type, then one per field the type declares, in its order:
//   base B; version V (or "no version"); label "L"; description "D"; [document;] [abstract;] [widget W;]
//   [icon "I";]
//   Field ParameterType "label" "description" [hidden] [widget W] [in Group] [group] = parameter of a new
//   object (see ParameterText.h)
struct CatalogueEntry
{
    // The name under which the object factory finds the type and the package files it; it also
    // labels the failures of this entry.
    const char* type;
    // Has to equal the result of describeType character by character, with its spaces, the order
    // of its parts and the line end after each line, the last included. A change to the format
    // there means a change to every entry here.
    const char* text;
};

// The sub-operation bases first, then the effects by their groups, as the package files them.
const CatalogueEntry kCatalogue[] = {
    {"MColorCurve",
     "base MOperation; no version; label \"\"; description \"\"; abstract; widget "
     "WOperationSequenceItem; icon \"\";\n"
     "Curves MObjectChoiceParameter \"\" \"\" widget WCurveChoiceParameter = 0 of MCubicSpline\n"},
    {"MRGBCurves", "base MColorCurve; no version; label \"RGB\"; description \"RGB\";\n"},
    {"MHSVCurves", "base MColorCurve; no version; label \"HSV\"; description \"HSV\";\n"},
    {"MLabCurves", "base MColorCurve; no version; label \"Lab\"; description \"Lab\";\n"},
    {"MYCbCrCurves", "base MColorCurve; no version; label \"YCbCr\"; description \"YCbCr\";\n"},
    {"MCMYKCurves", "base MColorCurve; no version; label \"CMYK\"; description \"CMYK\";\n"},
    {"MChannelBlur", "base MOperation; no version; label \"\"; description \"\"; abstract; widget "
                     "WOperationSequenceItem; icon \"\";\n"
                     "Blur MObjectChoiceParameter \"\" \"\" widget WCurveChoiceParameter = none\n"},
    {"MRGBBlur", "base MChannelBlur; no version; label \"RGB\"; description \"RGB\";\n"
                 "Red MFloatParameter \"Red\" \"Red Channel\" = 0 [0, 100] 0.1\n"
                 "Green MFloatParameter \"Green\" \"Green Channel\" = 0 [0, 100] 0.1\n"
                 "Blue MFloatParameter \"Blue\" \"Blue Channel\" = 0 [0, 100] 0.1\n"},
    {"MHSVBlur", "base MChannelBlur; no version; label \"HSV\"; description \"HSV\";\n"
                 "Hue MFloatParameter \"Hue\" \"Hue Channel\" = 0 [0, 100] 0.1\n"
                 "Saturation MFloatParameter \"Saturation\" \"Saturation Channel\" = 0 [0, 100] 0.1\n"
                 "Value MFloatParameter \"Value\" \"Value Channel\" = 0 [0, 100] 0.1\n"},
    {"MLabBlur", "base MChannelBlur; no version; label \"Lab\"; description \"Lab\";\n"
                 "Lightness MFloatParameter \"Lightness\" \"Lightness Channel\" = 0 [0, 100] 0.1\n"
                 "a MFloatParameter \"a\" \"A Channel\" = 0 [0, 100] 0.1\n"
                 "b MFloatParameter \"b\" \"B Channel\" = 0 [0, 100] 0.1\n"},
    {"MYCbCrBlur",
     "base MChannelBlur; no version; label \"YCbCr\"; description \"YCbCr\";\n"
     "Luminance MFloatParameter \"Luminance\" \"Luminance Channel\" = 0 [0, 100] 0.1\n"
     "BlueChromiance MFloatParameter \"Blue Chromiance\" \"Blue Chromiance Channel\" = 0 [0, 100] 0.1\n"
     "RedChromiance MFloatParameter \"Red Chromiance\" \"Red Chromiance Channel\" = 0 [0, 100] 0.1\n"},
    {"MCMYKBlur", "base MChannelBlur; no version; label \"CMYK\"; description \"CMYK\";\n"
                  "Cyan MFloatParameter \"Cyan\" \"Cyan Channel\" = 0 [0, 100] 0.1\n"
                  "Magenta MFloatParameter \"Magenta\" \"Magenta Channel\" = 0 [0, 100] 0.1\n"
                  "Yellow MFloatParameter \"Yellow\" \"Yellow Channel\" = 0 [0, 100] 0.1\n"
                  "Black MFloatParameter \"Black\" \"Black Channel\" = 0 [0, 100] 0.1\n"},
    {"OImageAutoColor",
     "base MImageFilter; version 1.0.0; label \"Auto Color\"; description \"Auto Color\"; document;\n"
     "AdjustNeutralColor MBooleanParameter \" \" \"Adjust Neutral Color\" = true \"Adjust Neutral Color\"\n"
     "AdjustChannelContrast MBooleanParameter \" \" \"Adjust Contrast By Channel\" = true \"Adjust Contrast "
     "By Channel\"\n"
     "ClipLow MDoubleParameter \"Clip Lows\" \"Clip Lows\" = 0.1 [0, 100] 0.1\n"
     "ClipHigh MDoubleParameter \"Clip Highs\" \"Clip Highs\" = 0.1 [0, 100] 0.1\n"},
    {"OImageAutoLevels",
     "base MImageFilter; version 1.0.0; label \"Auto Levels\"; description \"Auto Levels\"; document;\n"
     "MidRange MDoubleParameter \"MidRange\" \"MidRange\" = 0.5 [0, 1] 0.01\n"},
    {"OImageBrightness",
     "base MImageFilter; version 1.0.0; label \"Brightness and Contrast\"; description "
     "\"Brightness and Contrast\"; document;\n"
     "Brightness MDoubleParameter \"Brightness\" \"The amount of brightness\" = 0 [-100, "
     "100] 0.1\n"
     "Contrast MDoubleParameter \"Contrast\" \"The amount of contrast\" = 0 [-50, 50] 0.1\n"
     "ContrastMidPoint MDoubleParameter \"Mid Point\" \"The contrast mid point\" = 0.5 [0, "
     "1] 0.1\n"},
    {"OImageColorBalance",
     "base MImageFilter; version 1.0.0; label \"Color Balance\"; description \"Color Balance\"; document;\n"
     "Color MColorParameter \"Color\" \"Color\" widget WRGBColorParameter = (128, 128, 128, 255)\n"
     "PreserveBrightness MBooleanParameter \"Preserve Brightness\" \"Preserve Brightness\" hidden = true "
     "\"\"\n"},
    {"OImageColorBoost",
     "base MImageFilter; version 1.0.0; label \"Color Boost\"; description \"Color Boost\"; document;\n"
     "Amount MDoubleParameter \"Amount\" \"Amount\" = 0.5 [0, 1] 0.01\n"},
    {"OImageColorCurves", "base MImageFilter; version 1.0.0; label \"Curves\"; description \"Curves\"; "
                          "document;\n"
                          "Curves MObjectChoiceParameter \"\" \"\" = 0 of "
                          "MRGBCurves|MHSVCurves|MLabCurves|MYCbCrCurves|MCMYKCurves\n"},
    {"OImageEqualize",
     "base MImageFilter; version 1.0.0; label \"Equalize\"; description \"Equalize\"; document;\n"
     "Levels MIntegerParameter \"Levels\" \"Levels\" hidden = 256 [1, 256] 1\n"},
    {"OImageTint", "base MImageFilter; version 1.0.0; label \"Tint\"; description \"Tint\"; document;\n"
                   "Color MColorParameter \"Color\" \"Color\" = (255, 255, 255, 255)\n"
                   "Amount MDoubleParameter \"Amount\" \"Amount\" = 0.5 [0, 1] 0.01\n"
                   "PreserveBrightness MBooleanParameter \"Preserve Brightness\" \"Preserve Brightness\" "
                   "hidden = true \"\"\n"
                   "TintVarianceGroup MGroupParameter \"Blending\" \"Blending\" group = expanded\n"
                   "VarianceType MStringChoiceParameter \"Channel\" \"Channel\" in TintVarianceGroup = 1 of "
                   "No Blending|Lightness|Chromiance\n"
                   "VarianceContrast MDoubleParameter \"Contrast\" \"Contrast\" in TintVarianceGroup = 0 [0, "
                   "50] 0.1\n"
                   "InverseVariance MBooleanParameter \"Invert\" \"Invert\" in TintVarianceGroup = false "
                   "\"\"\n"},
    {"OImageWhiteBalance",
     "base MImageFilter; version 1.0.0; label \"White Balance\"; description \"White Balance\"; document;\n"
     "Color MColorParameter \"Color\" \"Color\" = (255, 255, 255, 255)\n"},
    {"OImageSmooth", "base MImageFilter; version 1.0.0; label \"Smoothing\"; description \"Smoothing\"; "
                     "document;\n"
                     "Radius MDoubleParameter \"Radius\" \"Radius\" = 5 [0, 50] 0.1\n"
                     "Amount MDoubleParameter \"Amount\" \"Amount of smoothing\" = 6 [0, 100] 0.1\n"
                     "SmoothingType MStringChoiceParameter \"Smoothing\" \"Smoothing Type\" = 0 of "
                     "Guided|Bilateral\n"},
    {"OImageBlurMedian",
     "base MImageFilter; version 1.0.0; label \"Median Blur\"; description \"Blur using "
     "a median filter\"; document;\n"
     "FilterSize MIntegerParameter \"Size\" \"Size of the median filter\" = 4 [0, 50] 1\n"},
    {"OImageSharpen",
     "base MImageFilter; version 1.0.0; label \"Sharpen\"; description \"Sharpen\"; document;\n"
     "Sharpness MDoubleParameter \"Sharpness\" \"The amount of sharpness\" = 0.15 [0, 1] 0.01\n"},
    {"OImageUnsharpMask",
     "base MImageFilter; version 1.0.0; label \"Unsharp Mask\"; description \"Unsharp Mask\"; document;\n"
     "Sharpness MDoubleParameter \"Sharpness\" \"The amount of sharpness\" = 0.15 [0, 1] 0.01\n"
     "Radius MDoubleParameter \"Radius\" \"Unsharp mask radius\" = 0.05 [0, 1] 0.01\n"},
    {"OImageBlur", "base MImageFilter; version 1.0.0; label \"Blur\"; description \"Blur\"; document;\n"
                   "Amount MDoubleParameter \"Amount\" \"The amount of blur\" = 1 [0, 10] 0.01\n"
                   "BlurAlpha MBooleanParameter \"Blur Alpha\" \"Blur alpha channel\" hidden = true \"\"\n"
                   "ApplyToObjectLayer MBooleanParameter \"Apply to layer\" \"Apply to layer\" = false "
                   "\"\"\n"},
    {"OImageLinearBlur",
     "base MImageFilter; version 1.0.0; label \"Linear Blur\"; description \"Linear Blur\"; document;\n"
     "Direction MStringChoiceParameter \"Direction\" \"Direction\" = 0 of Horizontal|Vertical\n"
     "Amount MDoubleParameter \"Amount\" \"Amount\" = 1 [0, 10] 0.01\n"
     "ApplyToObjectLayer MBooleanParameter \"Apply to layer\" \"Apply to layer\" = false \"\"\n"},
    {"OImageRadialBlur",
     "base MImageFilter; version 1.0.0; label \"Radial Blur\"; description \"Radial Blur\"; document;\n"
     "Amount MDoubleParameter \"Amount\" \"Amount of radial blur\" = 1 [0, 10] 0.01\n"
     "CenterX MDoubleParameter \"X Center\" \"X Center\" = 50 [0, 100] 0.1\n"
     "CenterY MDoubleParameter \"Y Center\" \"Y Center\" = 50 [0, 100] 0.1\n"
     "Level MIntegerParameter \"Level\" \"Level\" = 4 [1, 50] 1\n"
     "ApplyToObjectLayer MBooleanParameter \"Apply to layer\" \"Apply to layer\" = false \"\"\n"},
    {"OImageAngularBlur",
     "base MImageFilter; version 1.0.0; label \"Angular Blur\"; description \"Angular Blur\"; document;\n"
     "Amount MDoubleParameter \"Amount\" \"Amount of angular blur\" = 1 [0, 10] 0.01\n"
     "CenterX MDoubleParameter \"X Center\" \"X Center\" = 50 [0, 100] 0.1\n"
     "CenterY MDoubleParameter \"Y Center\" \"Y Center\" = 50 [0, 100] 0.1\n"
     "Level MIntegerParameter \"Level\" \"Level\" hidden = 4 [1, 50] 1\n"
     "ApplyToObjectLayer MBooleanParameter \"Apply to layer\" \"Apply to layer\" = false \"\"\n"},
    {"OImageZoomBlur",
     "base MImageFilter; version 1.0.0; label \"Zoom Blur\"; description \"Zoom Blur\"; document;\n"
     "Magnification MDoubleParameter \"Magnification\" \"Magnification of zoom blur\" = 0.2 [-1, 1] 0.01\n"
     "Amount MDoubleParameter \"Amount\" \"Amount of zoom blur\" = 1 [0, 10] 0.01\n"
     "CenterX MDoubleParameter \"X Center\" \"X Center\" = 50 [0, 100] 0.1\n"
     "CenterY MDoubleParameter \"Y Center\" \"Y Center\" = 50 [0, 100] 0.1\n"
     "ApplyToObjectLayer MBooleanParameter \"Apply to layer\" \"Apply to layer\" = false \"\"\n"},
    {"OImageInvert",
     "base MImageFilter; version 1.0.0; label \"Negative\"; description \"Negative\"; document;\n"},
    {"OImageVignette",
     "base MImageFilter; version 1.0.0; label \"Vignette\"; description \"Vignette\"; document;\n"
     "Width MDoubleParameter \"Width\" \"Width\" = 0.7 [0, 3] 0.01\n"
     "Height MDoubleParameter \"Height\" \"Height\" = 0.7 [0, 3] 0.01\n"
     "Angle MDoubleParameter \"Angle\" \"Angle\" = 0 [0, 360] 0.1\n"
     "CenterX MDoubleParameter \"X Center\" \"X Center\" = 0 [-3, 3] 0.01\n"
     "CenterY MDoubleParameter \"Y Center\" \"Y Center\" = 0 [-3, 3] 0.01\n"
     "Softness MDoubleParameter \"Softness\" \"Softness\" = 1 [0, 1] 0.01\n"
     "Opacity MDoubleParameter \"Opacity\" \"Opacity\" = 1 [0, 1] 0.01\n"
     "Color MColorParameter \"Color\" \"Color\" = (0, 0, 0, 255)\n"},
    {"OImageThreshold",
     "base MImageFilter; no version; label \"Threshold\"; description \"Threshold\"; document;\n"
     "Threshold MDoubleParameter \"Threshold\" \"Threshold\" = 0.5 [0, 1] 0.01\n"
     "Channel MStringChoiceParameter \"Channel\" \"Channel\" = 0 of "
     "Lightness|Luminance|Red|Green|Blue|Average \n"
     "SoftThreshold MBooleanParameter \"Soft Threshold\" \"Soft Threshold\" = false \"\"\n"
     "Invert MBooleanParameter \"Invert\" \"Invert\" = false \"\"\n"},
    {"OImageNoiseBlur",
     "base MImageFilter; version 1.0.0; label \"Spread\"; description \"Spread\"; document;\n"
     "Amount MDoubleParameter \"Amount\" \"Amount\" = 1 [0, 10] 0.01\n"
     "ApplyToObjectLayer MBooleanParameter \"Apply to layer\" \"Apply to layer\" = false "
     "\"\"\n"},
    {"OImageChromaKey",
     "base MImageFilter; version 1.0.0; label \"Chroma Key\"; description \"Chroma Key\"; document;\n"
     "Color MColorParameter \"Color\" \"Color\" = (51, 161, 71, 255)\n"
     "Tolerance MDoubleParameter \"Tolerance\" \"Tolerance\" = 0 [0, 1] 0.01\n"
     "Softness MDoubleParameter \"Softness\" \"Softness\" = 0.15 [0, 0.5] 0.01\n"
     "Falloff MDoubleParameter \"Sharpness\" \"Sharpness\" = 1 [1, 10] 0.1\n"
     "Feather MDoubleParameter \"Feather\" \"Feather\" = 0 [0, 1] 0.01\n"
     "Despill MBooleanParameter \"Spill Suppression\" \"Spill Suppression\" = true \"\"\n"
     "SpillColor MColorParameter \"Spill Replacement\" \"Spill Replacement\" = (128, 128, 128, 255)\n"},
    {"OImageColorMask",
     "base MImageFilter; version 1.0.0; label \"Color Mask\"; description \"Color Mask\"; document;\n"
     "Method MStringChoiceParameter \"Channel\" \"Channel\" = 5 of RGB|Red|Green|Blue|Hue|Chromiance\n"
     "SelectColor MColorParameter \"Color\" \"Color\" = (0, 0, 0, 255)\n"
     "Tolerance MDoubleParameter \"Tolerance\" \"Tolerance\" = 0.4 [0, 1] 0.01\n"
     "Smoothness MDoubleParameter \"Smoothness\" \"Smoothness\" = 0.01 [0, 1] 0.01\n"
     "Amount MDoubleParameter \"Opacity\" \"Opacity\" = 0 [0, 1] 0.01\n"
     "Invert MBooleanParameter \"Invert\" \"Invert\" = false \"\"\n"},
    {"OImageSave", "base MImageOperation; version 1.0.0; label \"Save Image\"; description \"Save Image\"; "
                   "document;\n"
                   "OutputFile MFileParameter \"Output File\" \"Output File\" = \"\" filters FILTERS\n"},
};

// Keeps three cases apart that would otherwise look alike: an empty string gives a pair of quotes,
// no object gives "missing", and an object that is neither string nor scalar gives "?". A label
// that was set to nothing thus differs from one that was never set.
std::string textOf(const MObject::Shared& value)
{
    if (const auto text = MString::Cast(value))
        return "\"" + text->getValue() + "\"";
    if (const auto scalar = std::dynamic_pointer_cast<MScalar>(value))
        return scalar->toString();
    return value ? "?" : "missing";
}

// The type as the catalogue writes it; an object made by the factory lends the parameters.
std::string describeType(const std::shared_ptr<MType>& type)
{
    // Only what the type sets itself: a decoration that it only inherits is the very object of its base.
    const auto decoration = [&](const char* key) -> MObject::Shared {
        // Compares the objects and not their contents: a type that sets a text of its own counts
        // as setting it even if the base has the same words. MRGBCurves shows the other case: its
        // entry names no widget, though its base MColorCurve has one.
        const auto value = type->getDecoration(key);
        const auto base = type->getAncestor();
        // For a type without an ancestor there is nothing to compare with, so whatever it has is
        // its own.
        return base && base->getDecoration(key) == value ? nullptr : value;
    };
    std::string text = "base " + (type->getAncestor() ? type->getAncestor()->getNameValue() : "none") + ";";
    // Reads through the filter above, so a version that is only inherited prints as "no version",
    // just like one that is absent.
    const auto version = MVersion::Cast(decoration(Attribute::InfoVersion));
    text += version ? " version " + version->toString() + ";" : std::string(" no version;");
    // Label and description are printed for every type, even when absent, whereas the parts from
    // the associate on appear only when they apply.
    text += " label " + textOf(decoration(Attribute::InfoLabel)) + ";";
    text += " description " + textOf(decoration(Attribute::InfoDescription)) + ";";
    if (type->hasAssociate("MImageDocument"))
        text += " document;";
    if (type->isAbstract())
        text += " abstract;";
    // A decoration of another kind than a string is passed over here, while the icon below is
    // printed whatever it holds. That is why an empty icon still shows up in the entries of
    // MColorCurve and MChannelBlur.
    if (const auto widget = MString::Cast(decoration(Attribute::UIWidget)))
        text += " widget " + widget->getValue() + ";";
    if (const auto icon = decoration(Attribute::UIIcon))
        text += " icon " + textOf(icon) + ";";
    text += "\n";

    // Asked for whether or not the type is abstract, because the entries of the abstract bases
    // also describe a parameter for their field. If no object comes back, the field lines are
    // still written, with the description of a null parameter.
    const auto object = std::dynamic_pointer_cast<MCompound>(type->createObject());
    // Takes the fields that the type declares itself, not those of its bases. MRGBCurves, for
    // example, has a single line, because its Curves field belongs to MColorCurve.
    const auto fields = type->getDeclaredFieldDefs();
    // A null collection is treated like an empty one: the text then ends after the type's own
    // line.
    for (uint64_t i = 0; fields && i < fields->getItemCount(); ++i) {
        const auto field = fields->getItem(i);
        const std::string name = field->getNameValue();
        // Null for an ordinary field; the result decides below where the texts are read and
        // whether the line is marked as a group.
        const auto group = MFieldGroup::Cast(field);
        const auto property = [&](const char* key) {
            // A group carries its decorations itself, whereas those of an ordinary field are asked
            // from the type by the field's name.
            return group ? group->getDecoration(key) : type->getFieldProperty(name, key);
        };
        // A field's texts do not pass through the filter for inherited decorations; they are
        // printed as found, or as "missing".
        text += name + " " + field->getFieldTypeNameValue() + " " + textOf(property(Attribute::InfoLabel)) +
                " " + textOf(property(Attribute::InfoDescription));
        // Only a flag that is present and true prints the word, so a field explicitly marked as
        // not hidden reads the same as one without the flag.
        if (const auto hidden = MBoolean::Cast(type->getFieldProperty(name, Attribute::UIHidden));
            hidden && hidden->getValue())
            text += " hidden";
        if (const auto widget = MString::Cast(type->getFieldProperty(name, Attribute::UIWidget)))
            text += " widget " + widget->getValue();
        // Names the group that the field was put in: VarianceType of OImageTint gives "in
        // TintVarianceGroup", while the group's own line ends its front part with "group".
        if (const auto parent = field->getGroup())
            text += " in " + parent->getNameValue();
        if (group)
            text += " group";
        // Without an object the field cannot be read, so null goes to the description instead of a
        // call through a null pointer.
        std::string parameter = EffectTest::describe(object ? object->getField(name) : nullptr);
        // The save operation's filters are the image media's, which another plug-in decides.
        if (const auto filters = parameter.find(" filters "); filters != std::string::npos)
            parameter = parameter.substr(0, filters) +
                        (parameter.substr(filters + 9) != "0" ? " filters FILTERS" : " filters none");
        text += " = " + parameter + "\n";
    }
    return text;
}

// Tells the run to stop from its second poll on: after the one before the work, the first within it.
class StopInTheWork : public NProcess::MTaskController
{
    ZAVREK_CLASS(StopInTheWork, NProcess::MTaskController, ZAVREK_NO_FIELDS)

public:
    // Read by the test after the run to see how far the work got.
    int polls = 0;
    NProcess::TaskControl fetchControl() override
    {
        // The base is asked on every poll and only the code of its answer is replaced, so whatever
        // else the control carries stays as the base gave it. The first poll passes through
        // unchanged; the second and all later ones become Abort.
        auto control = MTaskController::fetchControl();
        if (++polls >= 2)
            control.code = NProcess::TaskControl::Abort;
        return control;
    }
};

ZAVREK_DEFINE_CLASS(StopInTheWork, "MTaskController", ZAVREK_NO_FIELDS)

using NMedia::ToolkitImage;
using NProcess::MOperation;

// Returns void because the fatal assertions of GoogleTest need that. A failure ends only this
// helper, so the calling test goes on and runs the effect with the parameter unset.
void setReal(const MOperation::Shared& effect, const char* name, double value)
{
    const auto parameter = NProcess::MDoubleParameter::Cast(effect->getField(name));
    ASSERT_TRUE(parameter) << name;
    parameter->setValue(value);
}

// Gives the largest absolute difference over all samples and channels. Images that differ in size
// or channel count give 1e30, which breaks every upper bound used in these tests, so no caller has
// to compare the dimensions first.
double largestDifference(const ToolkitImage& a, const ToolkitImage& b)
{
    return a.is_sameXYZC(b) ? double((a - b).abs().max()) : 1e30;
}

// Values that vary from sample to sample without a pattern the effects would follow.
ToolkitImage varied(int width, int height)
{
    ToolkitImage image(width, height, 1, 4);
    // Depends only on the position, so every call with the same size gives the same picture, in
    // whole numbers from 0 to 255. At x = 1, y = 2, c = 1 the sum is 37 + 202 + 53 + 14 = 306,
    // which leaves 50. The x * y term makes the step between columns change from row to row, so
    // the rows are not just shifted copies of one another.
    cimg_forXYZC(image, x, y, z, c) image(x, y, z, c) = float((x * 37 + y * 101 + c * 53 + x * y * 7) % 256);
    return image;
}

} // namespace

// Goes through one complete start: basic types first, then the plug-ins, then the comparison of
// each table entry with the type that was really defined. The order matters, since the absence of
// the types can only be shown before the loading.
TEST(EffectCatalogue, LoadsFromTheInstallationAndDefinesEveryTypeAsTheCatalogueSays)
{
    // Stands first so that the installation outlives everything in the test that was loaded from
    // it.
    const PluginInstallation::ScratchHome home;
    // As at start-up: the core's and the media library's types exist before the plug-ins are loaded.
    defineStartUpTypes();
    // Shows that the types found later come from the loaded plug-ins and not from code linked into
    // the test program. It holds only in a process that has not loaded the effects yet, so nothing
    // may load them before this test.
    for (const auto& entry : kCatalogue)
        ASSERT_FALSE(MObjectFactory::findClass(entry.type)) << entry.type;
    const auto manager = loadPlugins(home);
    // The image core came first: nothing is missing.
    EXPECT_EQ(managerMessages(), "");

    // Asks for the package by name; the messages are printed on failure because they may tell why
    // it was not defined.
    const auto package = manager->getPackage("PImageEffectProcess");
    ASSERT_TRUE(package) << managerMessages();
    // Compares pointers: the package has to belong to the very component that the product manager
    // knows, not just to one with the same name.
    EXPECT_EQ(package->getComponent(), MProductManager::Singleton()->findComponent("ZavrekImageEffects"));
    // A set, so a name filed twice counts once and the number below is that of distinct types.
    std::set<std::string> filed;
    for (const auto& key : package->getTypeItemKeys())
        filed.insert(key->getValue());
    // The package files both halves of the catalogue; this table checks the first.
    EXPECT_EQ(filed.size(), 66u);

    for (const auto& entry : kCatalogue) {
        SCOPED_TRACE(entry.type);
        const auto type = MObjectFactory::findClass(entry.type);
        // A missing type ends the whole test, because the checks below call through it; the
        // remaining entries are then not looked at.
        ASSERT_TRUE(type);
        EXPECT_TRUE(filed.count(entry.type));
        // Together with the lookup in the filed names this checks both directions: the package
        // lists the type, and the type points back to the package.
        EXPECT_EQ(type->getPackage(), package);
        // One comparison covers base, texts, fields and start values at once. It makes an object
        // of its own for that, apart from the one made below.
        EXPECT_EQ(describeType(type), entry.text);
        // The type is built once: asked again, it is the same with the same fields.
        EXPECT_EQ(MObjectFactory::findClass(entry.type), type);
        // Abstract types have been checked as far as their description goes; only the others have
        // to give an object that can be used.
        if (type->isAbstract())
            continue;
        const auto object = type->createObject();
        ASSERT_TRUE(object);
        // The new object has to report this very type, not its base or a second type of the same
        // name.
        EXPECT_EQ(object->getType(), type);
        EXPECT_TRUE(object->isShared());
    }

    // The effects are offered for image documents, the sub-operations are not.
    const auto document = MObjectFactory::findClass("MImageDocument");
    ASSERT_TRUE(document);
    // The table covers only the effect's side of the link, through the word "document" in its
    // entry. Here the document type is asked as well, since the link has to be found from both
    // ends.
    EXPECT_TRUE(document->hasAssociate("OImageBlur"));
    EXPECT_TRUE(document->hasAssociate("OImageSave"));
    EXPECT_TRUE(MObjectFactory::findClass("OImageBlur")->hasAssociate("MImageDocument"));
    // MRGBCurves stands for the sub-operations: it is picked inside the Curves effect and must not
    // be linked to the document on its own.
    EXPECT_FALSE(MObjectFactory::findClass("MRGBCurves")->hasAssociate("MImageDocument"));
}

TEST(LoadedEffects, KeepFlatPicturesTheirColoursAndTheRange)
{
    // The test may run alone or after the one above, so it relies on this call and not on what
    // another test has loaded.
    LoadedEffects::ensureLoaded();
    // All four channels get the same value, the fourth included, so the comparison below covers
    // that channel as well.
    const auto flat = [](int width, int height, float value) {
        return ToolkitImage(width, height, 1, 4, value);
    };

    // Nothing to outline, no pattern of light, no detail to cut away: a flat picture keeps its value.
    for (const char* type : {"OImageCartoon", "OImageSoftlight", "OImageWaveletDenoise"}) {
        // Runs each effect with the parameters that a new object has, as no setup is passed.
        const auto run = runLoaded(type, flat(24, 20, 90.0f));
        EXPECT_TRUE(run.done) << type;
        // The bound leaves room for rounding in floating point but not for a change of one whole
        // level. A result of another size or channel count fails as well, through the 1e30 of
        // largestDifference.
        EXPECT_LT(largestDifference(run.pixels, flat(24, 20, 90.0f)), 0.05) << type;
    }

    // Red eye takes the red from a pupil and gives the grey around it back as it was.
    ToolkitImage eyes(20, 20, 1, 3, 100.0f);
    // Marks a small disc around (10, 10): (12, 12) belongs to it, as 4 + 4 = 8 is below 9, while
    // (13, 10) with exactly 9 does not.
    cimg_forXY(eyes, x, y) if ((x - 10) * (x - 10) + (y - 10) * (y - 10) < 9)
    {
        // The red stands 220 - 30 = 190 above the other two channels, which is the lead the effect
        // has to bring down.
        eyes(x, y, 0, 0) = 220.0f;
        eyes(x, y, 0, 1) = eyes(x, y, 0, 2) = 30.0f;
    }
    const auto redEye =
        runLoaded("OImageRedEye", eyes, [](const MOperation::Shared& e) { setReal(e, "Smoothness", 0.0); });
    // Checks the centre of the disc, where the lead of red over green has to fall from 190 to
    // below 40. The bound asks for a clear reduction and not for a perfect grey.
    EXPECT_LT(redEye.pixels(10, 10, 0, 0) - redEye.pixels(10, 10, 0, 1), 40.0f);
    // The corner lies far outside the disc, with a squared distance of 200, so each channel has to
    // keep its 100 there apart from rounding.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(redEye.pixels(0, 0, 0, c), 100.0f, 1e-3) << c;

    // Whole turns of a twirl are whole turns: one or two per column of radius give the same picture.
    const auto rings = varied(40, 10);
    // Returns only the pixels, so the amount is the one thing that differs between the two runs
    // compared below.
    const auto turned = [&rings](double amount) {
        return runLoaded("OImageTwirl", rings,
                         [amount](const MOperation::Shared& e) { setReal(e, "Amount", amount); })
            .pixels;
    };
    // The results are compared with each other and not with the source, so anything the effect
    // does to both alike, such as resampling, does not count. A picture with varied samples is
    // needed here, because a flat one would look the same after any rotation.
    EXPECT_LT(largestDifference(turned(10.0), turned(20.0)), 1e-3);

    // A white-ending gradient laid over middle grey with "Overlay", and a gradient through middle grey over
    // white with "Hard Light", stay within the range.
    for (const auto& blend : {std::pair<const char*, float>{"Overlay", 127.9f}, {"Hard Light", 255.0f}}) {
        const auto run = runLoaded(
            "OImageLinearColorGradient", flat(512, 2, blend.second), [&](const MOperation::Shared& e) {
                // The blending is chosen by its text and not by its index. The assertion leaves
                // only this lambda, so if the field were missing the effect would still run, with
                // its default blending.
                const auto blending = NProcess::MStringChoiceParameter::Cast(e->getField("Blending"));
                ASSERT_TRUE(blending);
                blending->setValue(blend.first);
            });
        EXPECT_TRUE(run.done) << blend.first;
        // Takes the maximum over all samples and channels, so a single one above 255 is enough to
        // fail. The lower end is not checked.
        EXPECT_LE(run.pixels.max(), 255.0f) << blend.first;
    }

    // The median stops within its work when told to, and leaves the picture as it was.
    const auto busy = varied(120, 80);
    // Kept in a variable because its poll count is read after the run.
    const auto stopper = StopInTheWork::Create();
    const auto stopped = runLoaded(
        "OImageBlurMedian", busy,
        [](const MOperation::Shared& e) {
            const auto size = NProcess::MIntegerParameter::Cast(e->getField("FilterSize"));
            ASSERT_TRUE(size);
            // The top of the parameter's range, far above the default of 4, to give the filter
            // much work in which to poll.
            size->setValue(50);
        },
        stopper);
    EXPECT_FALSE(stopped.done);
    // The first poll comes before the work and the second, which answers Abort, within it. A count
    // of 1 would mean that the work never asked, and more than 2 that it went on asking after it
    // was told to stop.
    EXPECT_EQ(stopper->polls, 2);
    // Demands exact equality, so not even a partly filtered row may reach the picture when the run
    // is stopped.
    EXPECT_EQ(largestDifference(stopped.pixels, busy), 0.0);
}
