/*
 * Runs one set of value tests over twelve parameter classes and then checks what sets the single
 * kinds apart. For each class, Kind supplies a ready parameter, a value unlike its default, the
 * getter of the value object and the slot in a run's operation data, so the typed tests need no
 * knowledge of the class. The central rule is where a value is read and written: in the operation
 * data if the context has any, else in the parameter itself, with the default as the last resort.
 * The later tests cover registered fields, comparison with the default, the colour picker under
 * undo, groups and the ends of a range.
 */
#include "ParameterProbes.h"

#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MPoint3D.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace ParameterProbes;
using namespace NReflection;

namespace {

// Per kind: a parameter made with its default, a value other than that default, and the operation-data
// slot of the kind. Every kind whose value resolves through data, own value and default runs the same
// cases.
template <class P> struct Kind;

template <> struct Kind<MBooleanParameter>
{
    // Gives the value object and not the plain value. It is null where the stored object is of
    // another class, a case that getValue hides by answering with the default.
    static auto typed(const MBooleanParameter& parameter) { return parameter.getMBoolean(); }
    static auto make() { return MBooleanParameter::Create("Overlay", false, ""); }
    static bool other() { return true; }
    // Returned by reference, so a test looks at the very map that the parameter has written to and
    // not at a copy.
    static auto& slot(ProbeOperationData& data) { return data.BooleanValues; }
};
template <> struct Kind<MButtonParameter>
{
    static auto typed(const MButtonParameter& parameter) { return parameter.getMBoolean(); }
    static auto make() { return MButtonParameter::Create("Randomize", false, "Randomize"); }
    static bool other() { return true; }
    // A button holds a boolean like the switch above, but a run keeps its values in a slot of
    // their own.
    static auto& slot(ProbeOperationData& data) { return data.ButtonValues; }
};
template <> struct Kind<MIntegerParameter>
{
    static auto typed(const MIntegerParameter& parameter) { return parameter.getMInteger(); }
    static auto make() { return MIntegerParameter::Create("Seed", 0, 0, 2147483647, 1); }
    // Below the minimum: stored as it is.
    static int32_t other() { return -5; }
    static auto& slot(ProbeOperationData& data) { return data.IntegerValues; }
};
template <> struct Kind<MLongParameter>
{
    static auto typed(const MLongParameter& parameter) { return parameter.getMLong(); }
    // These numbers do not fit in 32 bits, so a narrowing on the way would change them.
    static auto make() { return MLongParameter::Create("Frames", 5000000000, 0, 6000000000, 1); }
    // Above the maximum of 6000000000, and kept all the same.
    static int64_t other() { return 7000000000; }
    static auto& slot(ProbeOperationData& data) { return data.LongValues; }
};
template <> struct Kind<MFloatParameter>
{
    static auto typed(const MFloatParameter& parameter) { return parameter.getMFloat(); }
    // The maximum equals the default, so the next float up, about 1.00000012, also shows that
    // nothing is clamped.
    static auto make() { return MFloatParameter::Create("Opacity", 1, 0, 1, 0.01f, false); }
    // The next float after the default is not at the default: the test is exact.
    static float other() { return std::nextafter(1.0f, 2.0f); }
    static auto& slot(ProbeOperationData& data) { return data.FloatValues; }
};
template <> struct Kind<MDoubleParameter>
{
    static auto typed(const MDoubleParameter& parameter) { return parameter.getMDouble(); }
    static auto make() { return MDoubleParameter::Create("Amount", 0.5, 0, 1, 0.01, false); }
    // Above the maximum of 1, and it must come back as 3.
    static double other() { return 3; }
    static auto& slot(ProbeOperationData& data) { return data.DoubleValues; }
};
template <> struct Kind<MStringParameter>
{
    static auto typed(const MStringParameter& parameter) { return parameter.getMString(); }
    static auto make() { return MStringParameter::Create("Title", "Sky"); }
    // Letter case counts.
    static std::string other() { return "sky"; }
    static auto& slot(ProbeOperationData& data) { return data.StringValues; }
};
template <> struct Kind<MTextParameter>
{
    static auto typed(const MTextParameter& parameter) { return parameter.getMString(); }
    static auto make() { return MTextParameter::Create("Notes", "one\ntwo"); }
    static std::string other() { return "three"; }
    // Title, text and label kinds share the string value object, but their slots are separate.
    static auto& slot(ProbeOperationData& data) { return data.TextValues; }
};
template <> struct Kind<MLabelParameter>
{
    static auto typed(const MLabelParameter& parameter) { return parameter.getMString(); }
    static auto make() { return MLabelParameter::Create("Caption", "A"); }
    static std::string other() { return "B"; }
    static auto& slot(ProbeOperationData& data) { return data.LabelValues; }
};
template <> struct Kind<MColorParameter>
{
    static auto typed(const MColorParameter& parameter) { return parameter.getMColor(); }
    static auto make() { return MColorParameter::Create("Color", NCore::RGBColor{255, 255, 255, 255}); }
    // Outside 0 to 255: stored as it is.
    static NCore::RGBColor other() { return NCore::RGBColor{300, -5, 0, 255}; }
    static auto& slot(ProbeOperationData& data) { return data.ColorValues; }
};
template <> struct Kind<MRangeParameter>
{
    static auto typed(const MRangeParameter& parameter) { return parameter.getMPoint2D(); }
    static auto make() { return MRangeParameter::Create("Pages", {10, 20}, {0, 100}, 1); }
    // Start after end: neither reordered nor clamped.
    static NCore::Point2D other() { return NCore::Point2D{30, 5}; }
    static auto& slot(ProbeOperationData& data) { return data.RangeValues; }
};
template <> struct Kind<MRectangleParameter>
{
    static auto typed(const MRectangleParameter& parameter) { return parameter.getMRectangle(); }
    static auto make()
    {
        return MRectangleParameter::Create("Border", {1, 2, 3, 4}, {}, {10, 10, 10, 10}, 0.25);
    }
    // The second number, 20, is over the maximum of 10 and must come back unclamped.
    static NCore::Rectangle other() { return NCore::Rectangle{-1, 20, 3, 4}; }
    static auto& slot(ProbeOperationData& data) { return data.RectangleValues; }
};

// Holds no state: each test makes its own parameter through Kind, so the tests do not depend on
// one another.
template <class P> class ValueParameter : public ::testing::Test
{
};

using ValueKinds = ::testing::Types<MBooleanParameter, MButtonParameter, MIntegerParameter, MLongParameter,
                                    MFloatParameter, MDoubleParameter, MStringParameter, MTextParameter,
                                    MLabelParameter, MColorParameter, MRangeParameter, MRectangleParameter>;
// A new kind needs an entry in the type list and a specialization of Kind. Without the
// specialization the tests do not compile, because the primary template is only declared.
TYPED_TEST_SUITE(ValueParameter, ValueKinds);

template <class P> bool atDefault(const P& parameter)
{
    // Reads the value without a context, so a value held in the data of a run does not count here.
    return NProcess::ParameterValue::atDefault(parameter.getValue(), parameter.getDefaultValue());
}

// A scalar of a class no kind stores, as a damaged or foreign file may put there.
MObject::Shared foreignValue()
{
    // Storing it succeeds, since the value slot takes an object of this class too; it is the
    // reading side that has to notice the mismatch.
    return MPoint3D::Create(NCore::Point3D{1, 2, 3});
}

} // namespace

TYPED_TEST(ValueParameter, ANewParameterReadsItsDefault)
{
    auto parameter = Kind<TypeParam>::make();
    const auto defaultValue = parameter->getDefaultValue();
    EXPECT_FALSE(parameter->valueIsSet());
    EXPECT_TRUE(parameter->getIsEnabledValue());
    EXPECT_EQ(parameter->getValue(), defaultValue);
    EXPECT_TRUE(atDefault(*parameter));
    // The text of a new parameter is empty although getValue already answers with the default.
    EXPECT_EQ(parameter->toString(), "");
    // Guards the table of kinds: if the other value equalled the default, the tests below could
    // not tell a stored value from a missing one.
    EXPECT_NE(defaultValue, Kind<TypeParam>::other());

    // Without arguments every field is unset and reads as the empty value of its scalar.
    auto bare = TypeParam::Create();
    EXPECT_EQ(bare->getValue(), typename TypeParam::Value());
    EXPECT_FALSE(bare->getDefault());
}

TYPED_TEST(ValueParameter, AStoredValueIsKeptAsSetAndLeavesTheDefault)
{
    auto parameter = Kind<TypeParam>::make();
    const auto defaultValue = parameter->getDefaultValue();
    const auto other = Kind<TypeParam>::other();
    parameter->setValue(other);
    EXPECT_TRUE(parameter->valueIsSet());
    EXPECT_EQ(parameter->getValue(), other);
    EXPECT_FALSE(atDefault(*parameter));
    EXPECT_EQ(parameter->getDefaultValue(), defaultValue);

    // Every store makes a new value object; the value equal to the default is at the default.
    auto first = parameter->getDataObject();
    parameter->setValue(defaultValue);
    // Compares object identity, not content. Holding the first object keeps it alive, so the new
    // one cannot turn up at the same address by chance.
    EXPECT_NE(parameter->getDataObject(), first);
    EXPECT_TRUE(parameter->valueIsSet());
    // Being set and being at the default are separate questions, and a stored value that equals
    // the default answers yes to both.
    EXPECT_TRUE(atDefault(*parameter));

    // A new default changes nothing while a value is stored, and the value once none is.
    parameter->setValue(other);
    parameter->setDefaultValue(other);
    // The stored value and the new default are equal here, so the fresh parameter below, which
    // stores nothing, is what shows that the default is really used.
    EXPECT_EQ(parameter->getValue(), other);
    auto fresh = Kind<TypeParam>::make();
    fresh->setDefaultValue(other);
    EXPECT_EQ(fresh->getValue(), other);
}

TYPED_TEST(ValueParameter, ARunsOperationDataTakesTheValues)
{
    auto parameter = Kind<TypeParam>::make();
    auto data = ProbeOperationData::Create();
    auto context = contextWith(data);
    const auto other = Kind<TypeParam>::other();

    // With data in the context, the write goes to the data and leaves the parameter unset, so one
    // run cannot change what the parameter holds for others.
    parameter->setValue(other, context);
    EXPECT_FALSE(parameter->valueIsSet());
    EXPECT_EQ(data->writes, 1);
    // The map is keyed by the address of the parameter, and at() throws if the write landed in
    // another slot.
    EXPECT_EQ(Kind<TypeParam>::slot(*data).at(parameter.get()), other);
    EXPECT_EQ(parameter->getValue(context), other);
    EXPECT_EQ(parameter->getValue(), parameter->getDefaultValue());
    // Default tests look at the parameter's own value only.
    EXPECT_TRUE(atDefault(*parameter));

    // A context without data reads and writes the parameter itself.
    auto bare = contextWith(nullptr);
    parameter->setValue(other, bare);
    EXPECT_TRUE(parameter->valueIsSet());
    EXPECT_EQ(parameter->getValue(bare), other);
    // The count is still 1, so the write through the empty context did not reach the earlier data.
    EXPECT_EQ(data->writes, 1);
}

TYPED_TEST(ValueParameter, AValueObjectOfAnotherClassCountsAsAbsent)
{
    auto parameter = Kind<TypeParam>::make();
    // The setter accepts the object. Reading then treats it as missing and gives the default,
    // which keeps a parameter usable when its stored value has the wrong class.
    ASSERT_TRUE(parameter->setDataObject(foreignValue()));
    EXPECT_EQ(parameter->getValue(), parameter->getDefaultValue());
    EXPECT_TRUE(atDefault(*parameter));
    EXPECT_FALSE(Kind<TypeParam>::typed(*parameter));
    // A scalar of the right class in the same slot is read again, so it was the class that decided
    // before.
    ASSERT_TRUE(parameter->setDataObject(TypeParam::Scalar::Create(Kind<TypeParam>::other())));
    EXPECT_EQ(Kind<TypeParam>::typed(*parameter)->getValue(), Kind<TypeParam>::other());
}

TYPED_TEST(ValueParameter, ResetPutsACopyOfTheDefaultBack)
{
    auto parameter = Kind<TypeParam>::make();
    const auto defaultValue = parameter->getDefaultValue();
    const auto other = Kind<TypeParam>::other();
    parameter->setValue(other);
    ASSERT_TRUE(parameter->resetToDefault());
    EXPECT_EQ(parameter->getValue(), defaultValue);
    // Compares identity: the value must be an object of its own. If it were the default object
    // itself, a change made through one would show up in the other.
    EXPECT_NE(parameter->getDataObject(), MObject::Shared(parameter->getDefault()));
    parameter->setValue(other);
    EXPECT_EQ(parameter->getDefaultValue(), defaultValue);

    parameter->setIsEnabledValue(false);
    // A disabled parameter refuses the reset and keeps the stored value, and the false result
    // tells the caller so.
    EXPECT_FALSE(parameter->resetToDefault());
    EXPECT_EQ(parameter->getValue(), other);

    // Without a default the value goes.
    auto bare = TypeParam::Create();
    bare->setValue(other);
    // Succeeds although there is no default to copy; the stored value is removed instead.
    EXPECT_TRUE(bare->resetToDefault());
    EXPECT_FALSE(bare->valueIsSet());
}

TYPED_TEST(ValueParameter, ACopySharesTheFieldObjects)
{
    auto parameter = Kind<TypeParam>::make();
    parameter->setValue(Kind<TypeParam>::other());
    auto copy = TypeParam::Create(*parameter);
    // The comparisons are of identity: copy and original point to the same default and value
    // objects. A later setValue puts a new object into one of them, as the test of stored values
    // shows, so the sharing does not tie further edits together.
    EXPECT_EQ(copy->getDefault(), parameter->getDefault());
    EXPECT_EQ(copy->getDataObject(), parameter->getDataObject());
    EXPECT_EQ(copy->getValue(), Kind<TypeParam>::other());
}

TEST(ParameterKinds, RegisterTheirFieldsInOrder)
{
    struct Case
    {
        std::shared_ptr<MType> type;
        const char* name;
        std::vector<std::string> fields;
    };
    // Field lists shared by several kinds. The comparison below is of whole vectors, so the order
    // counts as well as the names.
    const std::vector<std::string> number{"Default", "Minimum", "Maximum", "Increment"};
    const std::vector<std::string> real{"Default",   "Minimum",  "Maximum",
                                        "Increment", "Decimals", "IsPercentile"};
    const std::vector<std::string> point{
        "Default",       "Boundaries",           "AbsoluteIncrement",   "UseRatio",     "Ratio",   "IsRatio",
        "UsePercentile", "PercentileBoundaries", "PercentileIncrement", "IsPercentile", "Decimals"};
    const Case cases[] = {
        {MBooleanParameter::Class(), "MBooleanParameter", {"Default", "Text"}},
        {MButtonParameter::Class(), "MButtonParameter", {"Default", "Text"}},
        {MIntegerParameter::Class(), "MIntegerParameter", number},
        {MLongParameter::Class(), "MLongParameter", number},
        {MFloatParameter::Class(), "MFloatParameter", real},
        {MDoubleParameter::Class(), "MDoubleParameter", real},
        {MPositionParameter::Class(), "MPositionParameter", point},
        {MSizeParameter::Class(), "MSizeParameter", point},
        {MRangeParameter::Class(), "MRangeParameter", {"Default", "Boundaries", "Increment", "Decimals"}},
        {MRectangleParameter::Class(),
         "MRectangleParameter",
         {"Default", "Minimum", "Maximum", "Increment", "Decimals"}},
        {MColorParameter::Class(), "MColorParameter", {"Default", "IsExpanded", "CanSample"}},
        {MGroupParameter::Class(), "MGroupParameter", {"IsExpanded"}},
        {MStringParameter::Class(), "MStringParameter", {"Default"}},
        {MTextParameter::Class(), "MTextParameter", {"Default"}},
        {MLabelParameter::Class(), "MLabelParameter", {"Default"}},
        {MFileParameter::Class(),
         "MFileParameter",
         {"Default", "RequestFileOpen", "IsOutputFile", "FileFilters"}},
        {MDirectoryParameter::Class(), "MDirectoryParameter", {"Default", "RequestDirOpen"}},
        {MStringChoiceParameter::Class(), "MStringChoiceParameter", {"Default", "Items", "ItemIcons"}},
        {MObjectChoiceParameter::Class(), "MObjectChoiceParameter", {"Default", "Items", "ItemIcons"}},
        {MCurveParameter::Class(), "MCurveParameter", {"Default"}},
    };
    // Inherited fields come first, so the fields a kind adds start at this index.
    const auto base = MParameter::Class()->getFieldDefs()->getItemCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.type);
        EXPECT_EQ(c.type->getNameValue(), c.name);
        // The direct ancestor must be MParameter. With a class in between, that class's fields
        // would be counted among the kind's own and the list below would not match.
        EXPECT_EQ(c.type->getAncestor(), MParameter::Class());
        EXPECT_TRUE(c.type->isTranslatable());
        // Looking the class up by name must lead to the same type object, not just to one of the
        // same name.
        EXPECT_EQ(MObjectFactory::findClass(c.name), c.type);
        auto fields = c.type->getFieldDefs();
        std::vector<std::string> own;
        for (uint64_t i = base; i < fields->getItemCount(); ++i)
            own.push_back(fields->getKey(i)->getValue());
        EXPECT_EQ(own, c.fields);
        // Made by name through the factory, a parameter starts enabled and reads its empty default.
        auto made = std::dynamic_pointer_cast<MParameter>(MObjectFactory::Singleton()->createObject(c.name));
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->getIsEnabledValue());
        EXPECT_FALSE(made->valueIsSet());
    }
    // The colour's picker state is copied but is no field.
    EXPECT_FALSE(MColorParameter::Class()->getFieldDef("IsSampling"));
}

TEST(ParameterKinds, ColoursRangesAndRectanglesCompareWithTheirDefaultsWithinATolerance)
{
    struct Case
    {
        NCore::RGBColor value;
        NCore::RGBColor defaultValue;
        bool atDefault;
    };
    // The tolerance grows with the size of the numbers: 250 against 250.2 is a gap of 0.08 percent
    // and passes, while 10 against 10.1 is a gap of 1 percent and fails, although 0.1 is the
    // smaller difference. Next to zero, 0.002 is already too much. A value that is not a number
    // does not match its default.
    const Case colours[] = {
        {{100.0005, 50, 50, 255}, {100, 50, 50, 255}, true}, {{250, 0, 0, 255}, {250.2, 0, 0, 255}, true},
        {{10, 0, 0, 255}, {10.1, 0, 0, 255}, false},         {{0, 0, 0, 255}, {0.002, 0, 0, 255}, false},
        {{std::nan(""), 0, 0, 255}, {0, 0, 0, 255}, false},
    };
    for (const auto& c : colours) {
        auto colour = MColorParameter::Create("Color", c.defaultValue);
        colour->setValue(c.value);
        EXPECT_EQ(colour->hasDefaultValue(), c.atDefault) << c.value.red << " against " << c.defaultValue.red;
    }

    struct RangeCase
    {
        NCore::Point2D value;
        NCore::Point2D defaultValue;
        bool atDefault;
    };
    // The same kind of tolerance on larger numbers: 10005 against 10000 is off by 0.05 percent and
    // passes, and 10020 is off by 0.2 percent and fails.
    const RangeCase ranges[] = {
        {{10.0005, 20}, {10, 20}, true},
        {{0.002, 20}, {0, 20}, false},
        {{10005, 10000}, {10000, 10000}, true},
        {{10020, 10000}, {10000, 10000}, false},
    };
    for (const auto& c : ranges) {
        auto range = MRangeParameter::Create("Pages", c.defaultValue, {0, 100000}, 1);
        range->setValue(c.value);
        EXPECT_EQ(range->hasDefaultValue(), c.atDefault) << c.value.x;
        // The two numbers of the range become the first and last numbers of the rectangle. The
        // middle ones are zero on both sides, so the same expectation holds for both kinds.
        auto rectangle =
            MRectangleParameter::Create("Border", {c.defaultValue.x, 0, 0, c.defaultValue.y}, {}, {}, 1);
        rectangle->setValue({c.value.x, 0, 0, c.value.y});
        EXPECT_EQ(rectangle->hasDefaultValue(), c.atDefault) << c.value.x;
    }
}

TEST(ParameterKinds, SwitchesKeepTheirCaptionAndAreFlagsNotCounters)
{
    auto overlay = MBooleanParameter::Create("Overlay", false, "");
    EXPECT_EQ(overlay->getTextValue(), "");
    EXPECT_TRUE(overlay->hasDefaultValue());
    overlay->setValue(true);
    EXPECT_FALSE(overlay->hasDefaultValue());
    EXPECT_FALSE(overlay->getDefaultValue());

    auto button = MButtonParameter::Create("Randomize", false, "Randomize");
    EXPECT_EQ(button->getTextValue(), "Randomize");
    button->setValue(true);
    // A second true neither switches the button back nor adds up.
    button->setValue(true);
    EXPECT_TRUE(button->getValue());
    EXPECT_EQ(button->getMBoolean()->getValue(), true);
    EXPECT_FALSE(MButtonParameter::Create()->getValue());
    EXPECT_EQ(MButtonParameter::Create()->getTextValue(), "");
}

TEST(ParameterKinds, AColourOffersThePickerAndCopiesItsState)
{
    auto colour = MColorParameter::Create("Color", NCore::RGBColor{255, 255, 255, 255});
    // Creating a colour with a name and a default turns sampling on. Created without arguments,
    // the field is unset and reads as false.
    EXPECT_TRUE(colour->getCanSampleValue());
    EXPECT_FALSE(colour->getIsExpandedValue());
    EXPECT_FALSE(colour->getIsSamplingValue());
    EXPECT_FALSE(MColorParameter::Create()->getCanSampleValue());
    // The empty colour is opaque black: its alpha is 255 and not 0.
    EXPECT_EQ(MColorParameter::Create()->getValue(), (NCore::RGBColor{0, 0, 0, 255}));

    colour->setIsSamplingValue(true);
    auto copy = MColorParameter::Create(*colour);
    EXPECT_TRUE(copy->getIsSamplingValue());
    // The copy holds the same state object as the original, as it does for the registered fields.
    EXPECT_EQ(copy->getIsSampling(), colour->getIsSampling());
}

// The editor switches the picker on and off while the user edits the colour: undo and redo of that edit
// work, and the switch alone leaves no undo step.
TEST(ParameterKinds, SwitchingThePickerIsNoEditToUndo)
{
    MObjectFactory::Singleton()->defineTypes();
    auto manager = MTransactionManager::Singleton();
    auto root = MObjectVector::Create();
    auto colour = MColorParameter::Create("Color", NCore::RGBColor{255, 255, 255, 255});
    // Transactions are opened on the root and the colour is undone through it, so the colour is
    // added before the first one begins.
    root->addItem(colour);

    ASSERT_TRUE(manager->beginTransaction(root, 1));
    colour->setIsSamplingValue(true);
    // The null context sends the value to the parameter itself, which is what the undo has to
    // restore.
    colour->setValue(NCore::RGBColor{10, 20, 30, 255}, nullptr);
    colour->setIsSamplingValue(false);
    ASSERT_TRUE(manager->endTransaction(root, 1));
    EXPECT_TRUE(manager->rollbackTransaction(root));
    EXPECT_EQ(colour->getValue(nullptr), (NCore::RGBColor{255, 255, 255, 255}));
    // commitTransaction acts as the redo here: after the rollback it brings back 10, 20, 30. The
    // picker stays off through both.
    EXPECT_TRUE(manager->commitTransaction(root));
    EXPECT_EQ(colour->getValue(nullptr), (NCore::RGBColor{10, 20, 30, 255}));
    EXPECT_FALSE(colour->getIsSamplingValue());

    ASSERT_TRUE(manager->beginTransaction(root, 2));
    colour->setIsSamplingValue(true);
    // Ending the transaction succeeds although it records no step, so success here does not mean
    // there is something to undo.
    ASSERT_TRUE(manager->endTransaction(root, 2));
    EXPECT_TRUE(colour->getIsSamplingValue());
    EXPECT_TRUE(manager->rollbackTransaction(root)) << "undo takes back the colour edit, not the switch";
    EXPECT_EQ(colour->getValue(nullptr), (NCore::RGBColor{255, 255, 255, 255}));
    // One rollback emptied the history, which shows that the second transaction added nothing to
    // it.
    EXPECT_FALSE(manager->canRollbackTransaction(root));
    // The manager outlives this test, so the history of the root is cleared while the root still
    // exists.
    manager->clearTransactions(root.get());
}

TEST(ParameterKinds, AGroupCarriesOnlyItsFolding)
{
    auto group = MGroupParameter::Create("SourceParameters", true);
    EXPECT_EQ(group->getNameValue(), "SourceParameters");
    EXPECT_TRUE(group->getIsExpandedValue());
    EXPECT_TRUE(group->getIsEnabledValue());
    EXPECT_FALSE(MGroupParameter::Create()->getIsExpandedValue());
    // No default to go back to.
    EXPECT_FALSE(group->resetToDefault());
    // The refused reset stored nothing. The value kinds behave differently: without a default
    // their reset succeeds and clears the value.
    EXPECT_FALSE(group->valueIsSet());

    auto member = MBooleanParameter::Create("Member", true, "");
    EXPECT_TRUE(group->setMParameter(member));
    EXPECT_EQ(group->getMParameter(), member);
    // The member sits in the same slot as other parameters' values, and the slot accepts a string.
    // Asking for the member then gives null, since the object is no parameter.
    ASSERT_TRUE(group->setDataObject(MString::Create("not a parameter")));
    EXPECT_FALSE(group->getMParameter());
}

TEST(ParameterKinds, ARangeGivesItsEndsTruncatedTowardZero)
{
    auto range = MRangeParameter::Create("Pages", {10, 20}, {0, 100}, 1);
    EXPECT_EQ(range->getFrom(), 10);
    EXPECT_EQ(range->getTo(), 20);
    EXPECT_EQ(range->getMinimum(), 0);
    EXPECT_EQ(range->getMaximum(), 100);
    EXPECT_EQ(range->getDecimalsValue(), 1);

    struct Case
    {
        double value;
        int32_t truncated;
    };
    // Truncation differs from rounding down for negative numbers: -0.5 gives 0 and not -1, and
    // -2.7 gives -2 and not -3. Numbers beyond int32_t stop at its limits, and a value that is not
    // a number gives 0. A plain cast would be undefined for the last three.
    const Case cases[] = {{9.99, 9},
                          {-0.5, 0},
                          {-2.7, -2},
                          {3.9, 3},
                          {1e20, std::numeric_limits<int32_t>::max()},
                          {-1e20, std::numeric_limits<int32_t>::min()},
                          {std::nan(""), 0}};
    for (const auto& c : cases) {
        // Both ends get the same number, so one row checks both getters.
        range->setValue({c.value, c.value});
        EXPECT_EQ(range->getFrom(), c.truncated) << c.value;
        EXPECT_EQ(range->getTo(), c.truncated) << c.value;
    }
    auto data = ProbeOperationData::Create();
    auto context = contextWith(data);
    // The loop left the range's own ends as not a number, which read as 0, so -2 and 3 can only
    // come from the data of the run.
    range->setValue({-2.7, 3.9}, context);
    EXPECT_EQ(range->getFrom(context), -2);
    EXPECT_EQ(range->getTo(context), 3);
}
