// The effects package as the start-up loads it: its 66 types in their order and ten groups, what the
// effects library offers, a second load, and the type definitions of the second catalogue.

#include "EffectTestSupport.h"

#include "ImageEffect/PImageEffectProcess.h"
#include "Process/MOperationLibrary.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"
#include "Reflection/MTypeCollection.h"
#include "Reflection/MVersion.h"
#include "Runtime/MPackageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace NReflection;

namespace {

// One run of the registration order. The name is null for types that sit directly in the package's
// root, so code that reads it must test it before building a string from it. The order of both the
// groups and the types within them is part of what the tests check.
struct Group
{
    const char* name;
    std::vector<const char*> types;
};

// Serves as the package's own name, as its key in the package manager, and as the group value
// expected of types that lie in no named group.
const char* const kPackage = "PImageEffectProcess";

// The single table that the tests compare against, built on the first call and shared by reference
// afterwards. It holds 12 loose types, then 53 in the ten named groups, then one more loose type:
// 12 + 53 + 1 = 66. A new effect goes in at its place of registration, and the literal counts in
// the tests (66 types, 23 root items) have to move with it.
const std::vector<Group>& registration()
{
    // A null group appears twice, first and last, because loose types are registered both before
    // and after the named groups. Merging the two would change the expected order. "Borders" is
    // listed with no types since the group has to exist even while it is empty.
    static const std::vector<Group> groups = {
        {nullptr,
         {"MColorCurve", "MRGBCurves", "MHSVCurves", "MLabCurves", "MYCbCrCurves", "MCMYKCurves",
          "MChannelBlur", "MRGBBlur", "MHSVBlur", "MLabBlur", "MYCbCrBlur", "MCMYKBlur"}},
        {"Adjust",
         {"OImageAutoColor", "OImageAutoLevels", "OImageBrightness", "OImageColorBalance", "OImageColorBoost",
          "OColorTemperature", "OImageColorCurves", "OImageEqualize", "OImageExposure", "OImageHSL",
          "OImageTint", "OImageVibrance", "OImageWhiteBalance"}},
        {"Enhance",
         {"OImageWaveletDenoise", "OImageSmooth", "OImageBlurMedian", "OImageRedEye", "OImageSharpen",
          "OImageUnsharpMask"}},
        {"Blur",
         {"OImageBlur", "OImageLinearBlur", "OImageRadialBlur", "OImageAngularBlur", "OImageZoomBlur"}},
        {"Photo Effects",
         {"OImageGrain", "OImageInvert", "OImageVignette", "OImageLinearColorGradient",
          "OImageRadialColorGradient"}},
        {"Artistic Effects", {"OImageThreshold", "OImageSolarize", "OImageCartoon", "OImageSketch"}},
        {"Borders", {}},
        {"Distortion Effects",
         {"OImageLensDistorsion", "OImageDeform", "OImageRipple", "OImageNoiseBlur", "OImageTwirl",
          "OImagePixelize", "OImageWater", "OImageWave"}},
        {"Edge Effects", {"OImageDOG", "OImageDilate", "OImageEdges", "OImageErode"}},
        {"Light and Shadow Effects",
         {"OImageGlow", "OImageEdgeGlow", "OImageDarkGlow", "OImageSoftGlow", "OImageSoftlight",
          "OImageDropShadow"}},
        {"Masks", {"OImageChromaKey", "OImageColorMask"}},
        {nullptr, {"OImageSave"}},
    };
    return groups;
}

// Callers compare the returned pointer by identity, with the package manager's entry and with what
// a second load returns, so an equal but separate package would fail them.
MPackage::Shared effectsPackage()
{
    return NImage::PImageEffectProcess::packageObject();
}

std::string textOf(const MObject::Shared& object)
{
    const auto text = std::dynamic_pointer_cast<MString>(object);
    return text ? text->getValue() : std::string("<none>");
}

// The root group's items as "key" for leaves and "[key]" for groups, in order.
std::vector<std::string> rootItems(const MTypeGroup::Shared& root)
{
    std::vector<std::string> items;
    // Leaves and groups share one index range, so a single pass sees them interleaved as they were
    // added.
    for (uint64_t i = 0; i < root->getItemCount(); ++i) {
        const auto key = root->getKey(i);
        // An item without a key becomes an empty text and shows up as a mismatch in the
        // comparison, rather than ending the run on a null pointer.
        const std::string text = key ? key->getValue() : std::string();
        // The brackets keep a leaf and a group of the same name apart: a group "Blur" gives
        // "[Blur]", a leaf "Blur" would give "Blur".
        items.push_back(root->hasTreeItemIndex(i) ? "[" + text + "]" : text);
    }
    return items;
}

// Walks the table once and checks each type from several sides: the package's flat list, the
// factory, the type's own package and group, and the group's node. It is used after the first load
// and again after a second one, where a type filed twice would show as a wrong count or position.
// A failed ASSERT returns from this helper only; the calling test goes on.
void expectRegistered(const MPackage::Shared& package)
{
    const auto types = package->getTypes();
    ASSERT_TRUE(types);
    // Checked before the loop because the position below indexes this list directly; with 66 items
    // and 66 names in the table it runs from 0 to 65 and stays inside.
    ASSERT_EQ(types->getItemCount(), 66u);
    std::vector<std::string> expectedRoot;
    // Counts across groups and is not reset for each one, since the package's list is flat. The
    // first type of "Adjust", for example, is expected at position 12, after the twelve loose
    // types.
    uint64_t position = 0;
    for (const auto& group : registration()) {
        if (group.name)
            expectedRoot.push_back("[" + std::string(group.name) + "]");
        // Loose types are looked up in the root itself, so the same leaf check below serves both
        // kinds of group.
        const auto node = group.name ? package->getTypeGroup()->getTreeItem(std::string(group.name))
                                     : package->getTypeGroup();
        ASSERT_TRUE(node) << group.name;
        for (const char* name : group.types) {
            // A loose type is an item of the root in its own right, whereas a type in a named
            // group is represented there by its group's single entry. The expected root therefore
            // has "[Adjust]" at index 12 and "OImageSave" at index 22.
            if (!group.name)
                expectedRoot.push_back(name);
            const auto type = MObjectFactory::getClass(name);
            ASSERT_TRUE(type) << name;
            EXPECT_EQ(types->getKey(position)->getValue(), name) << "registered in order";
            // Compares pointers: the package must list the very type object that the factory hands
            // out, not another one with the same name.
            EXPECT_EQ(types->getItem(position), type) << name;
            EXPECT_EQ(type->getPackage(), package) << name;
            // Types outside the named groups report the package's name as their group, not an
            // empty text.
            EXPECT_EQ(type->getTypeGroupValue(), group.name ? group.name : kPackage) << name;
            EXPECT_EQ(node->getLeafItem(std::string(name)), type) << name;
            ++position;
        }
    }
    // Compares the whole list at once, so an extra item, a missing one or a changed order in the
    // root all fail here.
    EXPECT_EQ(rootItems(package->getTypeGroup()), expectedRoot);
}

} // namespace

TEST(EffectPackage, RegistersTheSixtySixTypesInTheirOrderAndGroups)
{
    const auto package = effectsPackage();
    ASSERT_TRUE(package);
    EXPECT_EQ(package->getNameValue(), kPackage);
    EXPECT_EQ(MPackageManager::Singleton()->getPackage(kPackage), package);
    expectRegistered(package);

    const auto root = package->getTypeGroup();
    // 13 loose types and 10 named groups, the empty "Borders" included, make the 23 items.
    EXPECT_EQ(root->getItemCount(), 23u);
    // The table has no types for this group, so the shared check proves no more than that its node
    // exists; that it is empty has to be checked here.
    const auto borders = root->getTreeItem(std::string("Borders"));
    ASSERT_TRUE(borders);
    EXPECT_EQ(borders->getItemCount(), 0u);
    // The denoise effect derives from MImageWavelet, but the base is not one of the package's
    // types: it must appear neither in the flat list nor as an item of the root.
    EXPECT_FALSE(package->getTypes()->hasItemKey(MString("MImageWavelet")));
    EXPECT_FALSE(root->hasItemKey(MString("MImageWavelet")));

    // The types reach the factory in the order of registration: every group is met where its first
    // effect is.
    std::vector<uint64_t> places;
    // Finds the factory index of each name by scanning all its classes. The indices need not be
    // adjacent, as the factory also holds classes from elsewhere; only their relative order
    // matters.
    for (const auto& group : registration())
        for (const char* name : group.types)
            for (uint64_t i = 0; i < MObjectFactory::getClassCount(); ++i)
                if (MObjectFactory::getClass(i)->getNameValue() == name)
                    places.push_back(i);
    // A name the factory lacks would leave fewer than 66 places and one held twice would give
    // more, so this has to hold before the order means anything.
    ASSERT_EQ(places.size(), 66u);
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
}

TEST(EffectPackage, EffectsLibraryOffersTheEffectsUnderTheirGroups)
{
    auto library = NProcess::MOperationLibrary::Create("MOperation");
    // Fills the list of descriptors that the group queries below read, so it comes first.
    ASSERT_TRUE(library->updateOperationDescriptorList());
    // Collected into sets by group key, which makes the check independent of the order in which
    // the library lists its groups and effects. An effect listed twice in one group counts once.
    std::map<std::string, std::set<std::string>> offered;
    for (const auto& key : library->getOperationGroupKeys()) {
        const auto group = library->getOperationGroup(*key);
        for (uint64_t i = 0; i < group->getOperationDescriptorCount(); ++i)
            offered[key->getValue()].insert(
                group->getOperationDescriptor(i)->getOperationTypeObject()->getNameValue());
    }
    // Only the named groups are compared; nothing is asserted here about where the library puts
    // the loose types. For a group the library does not have, the map's index operator makes an
    // empty set, so each of its effects is reported as a count of 0.
    for (const auto& group : registration()) {
        if (!group.name)
            continue;
        for (const char* name : group.types)
            EXPECT_EQ(offered[group.name].count(name), 1u) << group.name << " / " << name;
    }
    // The abstract bases of the sub-operations are never offered.
    for (const auto& [group, names] : offered)
        for (const char* base : {"MColorCurve", "MChannelBlur", "MImageWavelet"})
            EXPECT_EQ(names.count(base), 0u) << group;
}

// Files a leaf in "Masks" from outside, loads the package again and expects the same package
// object with the leaf still there and the 66 types neither lost nor doubled.
TEST(EffectPackage, ASecondLoadKeepsWhatOtherPluginsFiledInItsGroups)
{
    const auto package = effectsPackage();
    const auto masks = package->getTypeGroup()->getTreeItem(std::string("Masks"));
    ASSERT_TRUE(masks);
    // What the paint plug-in does with its mask types.
    const auto foreign = MObjectFactory::getClass("MImageDocument");
    ASSERT_TRUE(foreign);
    ASSERT_TRUE(masks->setLeafItem(std::string("ForeignMask"), foreign));

    // The load itself happens inside this assertion, so the line cannot be dropped as a mere
    // check.
    ASSERT_EQ(NImage::PImageEffectProcess::definePackage(nullptr, true), package);
    // The group is looked up afresh because the node held from before the load would keep its leaf
    // even if the load had put a new group in its place.
    const auto again = package->getTypeGroup()->getTreeItem(std::string("Masks"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getLeafItem(std::string("ForeignMask")), foreign);
    // The package is shared by all tests of the process, so the extra leaf is taken out again. The
    // shared check would not notice it, as it does not count the items inside a named group.
    EXPECT_TRUE(again->removeItem(MString("ForeignMask")));
    expectRegistered(package);
}

// Compares each type's base, texts, version and declared fields with a table, then creates an
// object of the type. Fields are matched by position, so their order in the table is that of their
// declaration.
TEST(EffectPackage, SecondCatalogueTypesCarryTheirTextsAndFields)
{
    struct Field
    {
        const char* name;
        const char* parameterType;
        const char* label;       // nullptr: no label nor description
        const char* description; // nullptr: as the label
        bool hidden;
    };
    struct Type
    {
        const char* name;
        const char* base;
        const char* label;
        const char* description;
        bool versioned;
        std::vector<Field> fields;
    };
    // Only for types that show this parameter. The drop shadow declares the same one hidden and so
    // spells out its own entry.
    const Field applyToLayer{"ApplyToObjectLayer", "MBooleanParameter", "Apply to layer", nullptr, false};
    const Field randomize{"Randomize", "MButtonParameter", nullptr, nullptr, false};
    const Field seed{"Seed", "MIntegerParameter", "Seed", nullptr, true};
    // Shorthand for the commonest entry: a visible double parameter whose description repeats its
    // label. Entries with another parameter type, a separate description or the hidden flag are
    // written out in full.
    const auto d = [](const char* name, const char* label) {
        return Field{name, "MDoubleParameter", label, nullptr, false};
    };
    const std::vector<Type> types = {
        {"OImageExposure",
         "MImageFilter",
         "Exposure",
         "Exposure",
         true,
         {d("Exposure", "Exposure"), d("Offset", "Offset"), d("Gamma", "Gamma")}},
        {"OImageLinearColorGradient",
         "MImageFilter",
         "Linear Gradient",
         "Linear Gradient",
         true,
         {d("FirstColorWidth", "Color #1 Position"),
          d("SecondColorWidth", "Color #2 Position"),
          d("Angle", "Angle"),
          d("Opacity", "Opacity"),
          {"Blending", "MStringChoiceParameter", "Blending", nullptr, false},
          {"FirstColor", "MColorParameter", "Color #1", nullptr, false},
          {"SecondColor", "MColorParameter", "Color #2", nullptr, false}}},
        {"OImageRadialColorGradient",
         "MImageFilter",
         "Radial Gradient",
         "Radial Gradient",
         true,
         {{"Position", "MPositionParameter", "Position", nullptr, false},
          d("InnerRadius", "Inner Radius"),
          d("OuterRadius", "Outer Radius"),
          {"Blending", "MStringChoiceParameter", "Blending", nullptr, false},
          d("Opacity", "Opacity"),
          {"PreserveAspect", "MBooleanParameter", "Preserve Aspect Ratio", nullptr, false},
          {"FirstColor", "MColorParameter", "Inner Color", nullptr, false},
          {"SecondColor", "MColorParameter", "Outer Color", nullptr, false}}},
        {"OImageDropShadow",
         "MImageFilter",
         "Drop Shadow",
         "Drop Shadow",
         true,
         {d("ShadowSize", "Size"),
          d("ShadowFeather", "Feather"),
          d("ShadowX", "Horiz. Offset"),
          d("ShadowY", "Vert. Offset"),
          d("ShadowOpacity", "Opacity"),
          {"ApplyToObjectLayer", "MBooleanParameter", "Apply to layer", nullptr, true},
          {"ShadowColor", "MColorParameter", "Color", nullptr, false}}},
        {"OImageWaveletDenoise",
         "MImageWavelet",
         "Denoise",
         "Denoise",
         true,
         {d("Luminance", "Luminance"),
          {"WaveletIndex", "MIntegerParameter", "Scale", nullptr, true},
          {"BlueChroma", "MDoubleParameter", "Blue", "Blue Chromiance", false},
          {"RedChroma", "MDoubleParameter", "Red", "Red Chromiance", false}}},
        {"OImageVibrance", "MImageFilter", "Vibrance", "Vibrance", true, {d("Amount", "Amount")}},
        {"OImageWater",
         "MImageFilter",
         "Water",
         "Water",
         true,
         {d("Amplitude", "Amplitude"), d("Smoothness", "Smoothness"), applyToLayer, randomize, seed}},
        {"OImageTwirl",
         "MImageFilter",
         "Twirl",
         "Twirl",
         true,
         {d("Amount", "Amount"), d("CenterX", "X Center"), d("CenterY", "Y Center"), applyToLayer}},
        {"OImageDeform",
         "MImageFilter",
         "Deform",
         "Deform",
         true,
         {d("Amplitude", "Amplitude"), d("Size", "Size"), applyToLayer, randomize, seed}},
        {"OImageWave",
         "MImageFilter",
         "Wave",
         "Wave",
         false,
         {{"Shape", "MStringChoiceParameter", "Shape", nullptr, false},
          d("Amplitude", "Amplitude"),
          d("Frequency", "Frequency"),
          d("Angle", "Angle"),
          applyToLayer}},
        {"OImageLensDistorsion",
         "MImageFilter",
         "Lens",
         "Lens",
         true,
         {d("Distorsion", "Distorsion"), d("Zoom", "Zoom"), applyToLayer}},
        {"OImageRipple",
         "MImageFilter",
         "Ripple",
         "Ripple",
         true,
         {d("Amplitude", "Amplitude"), d("Frequency", "Frequency"), d("CenterX", "X Center"),
          d("CenterY", "Y Center"), applyToLayer}},
        {"OImageSoftGlow",
         "MImageFilter",
         "Soft Glow",
         "Soft Glow",
         true,
         {d("Radius", "Radius"), d("Edges", "Edges")}},
        {"OImageGlow",
         "MImageFilter",
         "Glow",
         "Glow",
         true,
         {{"Amount", "MDoubleParameter", "Amount", "Amount of glow", false},
          d("Radius", "Radius"),
          d("Sharpness", "Sharpness"),
          d("Blending", "Blending")}},
        {"OImageDarkGlow",
         "MImageFilter",
         "Darks Glow",
         "Darks Glow",
         true,
         {{"Amount", "MDoubleParameter", "Amount", "Amount of glow", false},
          d("Radius", "Radius"),
          d("Sharpness", "Sharpness"),
          d("Blending", "Blending")}},
        {"OImageEdgeGlow",
         "MImageFilter",
         "Edge Glow",
         "Edge Glow",
         true,
         {d("Radius", "Radius"), d("Brightness", "Brightness"), d("Blending", "Blending")}},
        {"OImageSoftlight",
         "MImageFilter",
         "Soft Light",
         "Soft Light",
         true,
         {d("Range", "Range"), d("Amplitude", "Intensity"), d("Softness", "Softness"),
          d("Blending", "Blending")}},
        {"OImageHSL",
         "MImageFilter",
         "Hue, Saturation, Lightness",
         "Hue, Saturation, Lightness",
         true,
         {d("Hue", "Hue"), d("Saturation", "Saturation"), d("Lightness", "Lightness")}},
        {"OColorTemperature",
         "MImageFilter",
         "Color Temperature",
         "Color Temperature",
         true,
         {{"Temperature", "MIntegerParameter", "Temperature (K)", nullptr, false}}},
        {"OImageRedEye",
         "MImageFilter",
         "Red Eye",
         "Red Eye",
         false,
         {d("Threshold", "Threshold"),
          d("Smoothness", "Smoothness"),
          {"Attenuation", "MDoubleParameter", "Attenuation", nullptr, true}}},
        {"OImageSolarize", "MImageFilter", "Solarize", "Solarize", true, {d("Threshold", "Threshold")}},
        {"OImagePixelize",
         "MImageFilter",
         "Pixelize",
         "Pixelize",
         true,
         {d("PixelSize", "Pixel Size (%)"), {"Square", "MBooleanParameter", "Square Pixel", nullptr, false}}},
        {"OImageGrain",
         "MImageFilter",
         "Grain",
         "Grain",
         true,
         {{"Amount", "MIntegerParameter", "Amount", "The amount of grain", false},
          {"GrainSize", "MIntegerParameter", "Grain Size", nullptr, false},
          {"Smoothness", "MIntegerParameter", "Smoothness", nullptr, false},
          {"Monochrome", "MBooleanParameter", "Monochrome", nullptr, false},
          randomize,
          seed}},
        {"OImageEdges",
         "MImageFilter",
         "Edges",
         "Edges",
         false,
         {{"Invert", "MBooleanParameter", "Invert", nullptr, false}}},
        {"OImageCartoon",
         "MImageFilter",
         "Cartoon",
         "Cartoon",
         false,
         {d("Smoothness", "Smoothness"),
          d("Sharpness", "Sharpness"),
          d("Threshold", "Threshold"),
          d("Thickness", "Thickness"),
          {"Quantize", "MIntegerParameter", "Colors", nullptr, false}}},
        {"OImageSketch",
         "MImageFilter",
         "Sketch",
         "Sketch",
         true,
         {d("Radius", "Radius"), d("Threshold", "Threshold"), d("Smoothness", "Smoothness")}},
        {"OImageDOG",
         "MImageFilter",
         "DoG",
         "Difference of Gaussians",
         true,
         {d("Sigma1", "Radius 1"),
          d("Sigma2", "Radius 2"),
          {"Invert", "MBooleanParameter", "Invert", nullptr, false}}},
        {"OImageErode", "MImageFilter", "Erode", "Erode", true, {d("Size", "Size")}},
        {"OImageDilate", "MImageFilter", "Dilate", "Dilate", true, {d("Size", "Size")}},
    };
    for (const auto& t : types) {
        SCOPED_TRACE(t.name);
        const auto type = MObjectFactory::getClass(t.name);
        ASSERT_TRUE(type);
        ASSERT_TRUE(type->getAncestor());
        EXPECT_EQ(type->getAncestor()->getNameValue(), t.base);
        EXPECT_EQ(textOf(type->getDecoration(Attribute::InfoLabel)), t.label);
        EXPECT_EQ(textOf(type->getDecoration(Attribute::InfoDescription)), t.description);
        // Compares the pointers, not the texts: even where both read "Exposure", label and
        // description must be two separate objects. Two absent decorations would fail here as
        // well.
        EXPECT_NE(type->getDecoration(Attribute::InfoLabel), type->getDecoration(Attribute::InfoDescription));
        const auto version = std::dynamic_pointer_cast<MVersion>(type->getDecoration(Attribute::InfoVersion));
        // The version must be absent where the table says so, as for "OImageWave", and not merely
        // differ. A decoration of another class than MVersion casts to null and counts as absent.
        EXPECT_EQ(bool(version), t.versioned);
        if (version) {
            EXPECT_EQ(version->getString(), "1.0.0");
        }
        EXPECT_FALSE(type->getDecoration(Attribute::UIWidget));
        // The denoise is offered through its base's associate, not one of its own.
        EXPECT_EQ(type->hasAssociate("MImageDocument"), std::string(t.base) != "MImageWavelet");
        const auto declared = type->getDeclaredFieldDefs();
        ASSERT_TRUE(declared);
        // Has to stop the test on a mismatch, since the loop below uses the table's index on the
        // declared list. It also catches a declared field that the table does not name.
        ASSERT_EQ(declared->getItemCount(), t.fields.size());
        for (size_t i = 0; i < t.fields.size(); ++i) {
            const auto& f = t.fields[i];
            SCOPED_TRACE(f.name);
            const auto field = MField::Cast(declared->getItem(i));
            ASSERT_TRUE(field);
            EXPECT_EQ(field->getNameValue(), f.name);
            EXPECT_EQ(field->getFieldTypeNameValue(), f.parameterType);
            const auto label = type->getFieldProperty(f.name, Attribute::InfoLabel);
            const auto description = type->getFieldProperty(f.name, Attribute::InfoDescription);
            if (f.label) {
                EXPECT_EQ(textOf(label), f.label);
                // For the glow's "Amount" the label is "Amount" and the description "Amount of
                // glow"; for its "Radius" the description is null in the table, so both must read
                // "Radius".
                EXPECT_EQ(textOf(description), f.description ? f.description : f.label);
            } else {
                // A field without a label, such as "Randomize", must have no property at all; an
                // empty text would not do.
                EXPECT_FALSE(label);
                EXPECT_FALSE(description);
            }
            const auto hidden =
                std::dynamic_pointer_cast<MBoolean>(type->getFieldProperty(f.name, Attribute::UIHidden));
            // A visible field must lack the property altogether: one that is present with the
            // value false fails here, and one that is present for a hidden field must also hold
            // true.
            EXPECT_EQ(bool(hidden), f.hidden);
            if (hidden) {
                EXPECT_TRUE(hidden->getValue());
            }
            EXPECT_FALSE(type->getFieldProperty(f.name, Attribute::UIWidget));
        }
        // The object the factory makes holds a parameter for every field.
        const auto object = std::dynamic_pointer_cast<MCompound>(type->createObject());
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->isShared());
        for (const auto& f : t.fields)
            EXPECT_TRUE(object->getField(f.name)) << f.name;
    }
}
