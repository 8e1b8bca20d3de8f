/*
 * These tests fix the text form of the list scalars, which hold many elements but count as one
 * scalar value. Values are joined with ";" and strings with ",", and setString reads the same form
 * back, replacing what the list held. A damaged element becomes a default value in its place, so
 * the elements after it keep their positions. The last tests cover copying, duplication and the
 * names under which the list types are registered.
 */
#include "Reflection/MObjectFactory.h"
#include "Reflection/MStringList.h"
#include "Reflection/MType.h"
#include "Reflection/MValueList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace NReflection;

namespace {

// The check on setString sits in the helper, so each text read through it must be accepted,
// damaged elements included. The callers then look at the values alone.
template <class L> std::shared_ptr<L> listFrom(const std::string& text)
{
    auto list = L::Create();
    EXPECT_TRUE(list->setString(text));
    return list;
}

} // namespace

TEST(ListScalar, TextsJoinElementTexts)
{
    auto integers = MIntegerList::Create();
    EXPECT_TRUE(integers->empty());
    EXPECT_EQ(integers->getString(), "");
    integers->setValue({1, -2, 3});
    EXPECT_EQ(integers->getString(), "1;-2;3");
    EXPECT_FALSE(integers->empty());
    integers->setValue({7});
    EXPECT_EQ(integers->getString(), "7");

    // Booleans are written as digits, and the reading test below relies on the same form.
    auto booleans = MBooleanList::Create();
    booleans->setValue({true, false, true});
    EXPECT_EQ(booleans->getString(), "1;0;1");

    auto versions = MVersionList::Create();
    NCore::Version first, second;
    first.major = 1;
    first.minor = 0;
    first.patch = 1;
    second.major = 2;
    second.minor = 3;
    second.patch = 4;
    versions->setValue({first, second});
    EXPECT_EQ(versions->getString(), "1.0.1;2.3.4");
    // The written text, read into a new list, must give equal versions.
    EXPECT_EQ(listFrom<MVersionList>("1.0.1;2.3.4")->getValue(), versions->getValue());

    auto strings = MStringList::Create();
    strings->setValue({"a", "b", "c"});
    EXPECT_EQ(strings->getString(), "a,b,c");
    EXPECT_EQ(strings->toString(), "a,b,c");
    // Callers that branch on the kind of object must treat a string list as a single value,
    // although it has elements.
    EXPECT_TRUE(strings->isScalar());
    EXPECT_FALSE(strings->isContainer());
}

TEST(ListScalar, ReadingTokens)
{
    // Blanks around a number are dropped and an empty token is skipped, but a token of blanks
    // alone counts as a damaged element: "1;;2;" gives 1, 2 while "1;   ;2" gives 1, 0, 2. A
    // number out of range is not clamped: 2147483648 is one above the largest int32_t and reads as
    // 0, while -2147483648 still fits.
    struct Case
    {
        const char* text;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {" 4 ; 5 ", {4, 5}},
        {"1;;2;", {1, 2}},
        {"1;x;3", {1, 0, 3}},
        {"2147483648;-2147483648", {0, std::numeric_limits<int32_t>::min()}},
        {"", {}},
        {";;;", {}},
        {"1;   ;2", {1, 0, 2}},
    };
    for (const auto& c : cases) {
        // Adds the text of the current case to a failure message, since the cases share one check.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(listFrom<MIntegerList>(c.text)->getValue(), c.expected);
    }
    // The word "true" is not a readable boolean here and gives false; the digit 1 gives true.
    EXPECT_EQ(listFrom<MBooleanList>("true;1")->getValue(), (std::vector<bool>{false, true}));
    EXPECT_EQ(listFrom<MIndexListScalar>("3;abc;+7")->getValue(), (std::vector<uint64_t>{3, 0, 7}));
    // A fraction is refused whole, not cut: "1.0" gives 0 and not 1.
    EXPECT_EQ(listFrom<MLongList>("-9223372036854775808;1.0")->getValue(),
              (std::vector<int64_t>{std::numeric_limits<int64_t>::min(), 0}));
    EXPECT_EQ(listFrom<MSizeList>("12;x")->getValue(), (std::vector<uint64_t>{12, 0}));
    // A decimal comma damages the whole token, so "1,5" gives 0 and neither 1 nor 1.5.
    EXPECT_EQ(listFrom<MDoubleList>("0.5;-inf;1,5")->getValue(),
              (std::vector<double>{0.5, -std::numeric_limits<double>::infinity(), 0}));
    EXPECT_EQ(listFrom<MFloatList>("1.5;x")->getValue(), (std::vector<float>{1.5f, 0.0f}));

    auto colors = listFrom<MColorList>("x;10,20,30")->getValue();
    ASSERT_EQ(colors.size(), 2u);
    // The damaged colour stays in the list as a default one, which keeps the second colour at
    // index 1. That one names three parts, and its alpha is filled in as 255.
    EXPECT_EQ(colors[0], NCore::RGBColor());
    EXPECT_EQ(colors[1].red, 10);
    EXPECT_EQ(colors[1].alpha, 255);
    auto points = listFrom<MPoint2DList>("3")->getValue();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 3);
    // Parts left out at the end of an element read as 0, so "3" is the point 3, 0.
    EXPECT_EQ(points[0].y, 0);
    auto rectangles = listFrom<MRectangleList>("1,2,3,4;5")->getValue();
    // The comma parts the numbers within an element and the semicolon parts the elements, so five
    // numbers make two rectangles.
    ASSERT_EQ(rectangles.size(), 2u);
    EXPECT_EQ(rectangles[0].height, 4);
    EXPECT_EQ(rectangles[1].x, 5);
    auto points3 = listFrom<MPoint3DList>("1,-2,3.5")->getValue();
    ASSERT_EQ(points3.size(), 1u);
    EXPECT_EQ(points3[0].z, 3.5);
    // A stray backslash is a damaged element, not a damaged list.
    EXPECT_EQ(listFrom<MPoint2DList>("1\\x,2;4,5")->getValue().size(), 2u);

    // Strings follow the same rules with a comma: the blank before b is trimmed and the empty
    // token between the commas is dropped.
    EXPECT_EQ(listFrom<MStringList>("a, b,,c")->getValue(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ListScalar, ReadingReplacesTheList)
{
    // A saved list read into an existing list object gives the saved list, not twice as many knots.
    auto knots = MPoint2DList::Create();
    knots->setString("0,0;0.5,0.25;1,1");
    // The list's own output is read back, not the literal above, so the last check holds whatever
    // number format the writer uses.
    const std::string saved = knots->getString();
    knots->setString(saved);
    EXPECT_EQ(knots->getItemCount(), 3u);
    EXPECT_EQ(knots->getString(), saved);

    auto strings = MStringList::CreateFromString("a,b");
    strings->setString("c");
    EXPECT_EQ(strings->getValue(), (std::vector<std::string>{"c"}));
    strings->setString("");
    EXPECT_TRUE(strings->empty());
}

TEST(ListScalar, CopyAndDuplicate)
{
    auto source = MIntegerList::Create();
    source->setValue({1, 2});
    auto target = MIntegerList::Create();
    target->setValue({7, 8, 9});
    *target = *source;
    // Assignment replaces the three old elements instead of adding to them.
    EXPECT_EQ(target->getValue(), (std::vector<int32_t>{1, 2}));
    MIntegerList constructed(*source);
    EXPECT_EQ(constructed.getValue(), source->getValue());

    MObjectFactory::Singleton()->defineTypes();
    auto doubles = MDoubleList::Create();
    // EXPECT_EQ allows no rounding here: a copy that went through a shortened text, such as
    // 0.333333 for a third, would fail.
    doubles->setValue({0.1, 1.0 / 3.0, -1e300});
    auto copy = std::dynamic_pointer_cast<MDoubleList>(doubles->duplicate(true));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, doubles);
    EXPECT_EQ(copy->getValue(), doubles->getValue());

    auto knots = MPoint2DList::Create();
    knots->getVector().push_back({0.1234567, 2});
    auto knotsCopy = std::dynamic_pointer_cast<MPoint2DList>(knots->duplicate(true));
    ASSERT_TRUE(knotsCopy);
    EXPECT_EQ(knotsCopy->getItemCount(), 1u);
    EXPECT_EQ(knotsCopy->getItem(0).y, 2);
    // Unlike the doubles above, a point's coordinate is compared with a tolerance, so a small loss
    // in the duplicate is accepted.
    EXPECT_NEAR(knotsCopy->getItem(0).x, 0.1234567, 1e-6);
    // An index past the end, 5 in a list of one, gives a default point and not an error.
    EXPECT_EQ(knotsCopy->getItem(5), NCore::Point2D());
}

TEST(ListScalar, TypesAreRegisteredUnderTheirNames)
{
    MObjectFactory::Singleton()->defineTypes();
    // The registered name can differ from the C++ one: MIndexListScalar is known as "MIndexList".
    // Code that looks a type up by text needs the name on the left.
    const std::pair<const char*, std::shared_ptr<MType>> types[] = {
        {"MIndexList", MIndexListScalar::Class()},   {"MIntegerList", MIntegerList::Class()},
        {"MLongList", MLongList::Class()},           {"MSizeList", MSizeList::Class()},
        {"MFloatList", MFloatList::Class()},         {"MDoubleList", MDoubleList::Class()},
        {"MBooleanList", MBooleanList::Class()},     {"MColorList", MColorList::Class()},
        {"MPoint2DList", MPoint2DList::Class()},     {"MPoint3DList", MPoint3DList::Class()},
        {"MRectangleList", MRectangleList::Class()}, {"MVersionList", MVersionList::Class()},
        {"MStringList", MStringList::Class()},
    };
    for (const auto& entry : types) {
        SCOPED_TRACE(entry.first);
        ASSERT_TRUE(entry.second);
        EXPECT_EQ(entry.second->getNameValue(), entry.first);
        // Lookup by name must give the same type object as Class(), not a second one that looks
        // alike.
        EXPECT_EQ(MObjectFactory::findClass(entry.first), entry.second);
        EXPECT_TRUE(entry.second->inherits(MScalar::Class()));
        auto made = entry.second->createObject();
        ASSERT_TRUE(made);
        EXPECT_TRUE(made->isShared());
        EXPECT_EQ(made->getType(), entry.second);
        EXPECT_TRUE(made->isScalar());
    }
}
