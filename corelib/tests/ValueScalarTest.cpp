/*
 * Pins down how scalar value objects turn into text and back: exact written forms, accepted and
 * refused texts, and what a scalar holds after a refusal. Table-driven tests feed texts to
 * setString or a parse function, then compare both the answer and the resulting value, often
 * starting from a value that a correct read must replace. The later tests cover duplication, type
 * registration and independence from the process locale. Apart from the locale test, which
 * switches process-wide state and puts it back before asserting, the tests work on local objects
 * and need no order among themselves.
 */
#include "Core/ValueText.h"
#include "Reflection/MColor.h"
#include "Reflection/MDouble.h"
#include "Reflection/MFloat.h"
#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MLong.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MPoint2D.h"
#include "Reflection/MPoint3D.h"
#include "Reflection/MRectangle.h"
#include "Reflection/MSize.h"
#include "Reflection/MStringList.h"
#include "Reflection/MType.h"
#include "Reflection/MVersion.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <string>
#include <vector>

// gcc tells of AddressSanitizer by a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZAVREK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAVREK_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZAVREK_ADDRESS_SANITIZER) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// LeakSanitizer ignores blocks allocated between these two calls. Every disable needs its enable,
// or later leaks in the same thread go unreported.
#define ZAVREK_LEAK_CHECKS_OFF() __lsan_disable()
#define ZAVREK_LEAK_CHECKS_ON() __lsan_enable()
#else
// Without the sanitizer header both names expand to nothing, so the call sites need no
// conditionals of their own.
#define ZAVREK_LEAK_CHECKS_OFF()
#define ZAVREK_LEAK_CHECKS_ON()
#endif

using namespace NReflection;

namespace {

struct DoubleCase
{
    const char* text;
    bool answer;
    // The value expected after the read. Refused texts list 0 because a failed setString clears
    // the scalar instead of keeping its old value.
    double value;
};

// NaN compares unequal even to itself, so two NaNs are matched explicitly. The sign is not
// compared here, neither of a NaN nor of a zero; callers that care must check signbit.
bool sameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

TEST(ValueScalar, NewObjectsReadTheirStartValues)
{
    // A new colour starts opaque, with 255 in its last component, and writes one decimal per
    // component; the other types start at zero throughout.
    const std::pair<MObject::Shared, const char*> cases[] = {
        {MLong::Create(), "0"},
        {MDouble::Create(), "0"},
        {MColor::Create(), "0.0,0.0,0.0,255.0"},
        {MRectangle::Create(), "0,0,0,0"},
        {MVersion::Create(), "0.0.0"},
        {MPoint2D::Create(), "0,0"},
        {MPoint3D::Create(), "0,0,0"},
        {MInteger::Create(), "0"},
        {MFloat::Create(), "0"},
        {MSize::Create(), "0"},
    };
    for (const auto& c : cases) {
        auto scalar = IScalar::Cast(c.first);
        // The fatal form stops the test here, since the lines below dereference the pointer.
        ASSERT_NE(scalar, nullptr);
        SCOPED_TRACE(c.first->getType()->getNameValue());
        EXPECT_EQ(scalar->getString(), c.second);
        EXPECT_EQ(c.first->toString(), c.second);
        // Holding zero does not count as empty for these types. A string list differs: it starts
        // out empty.
        EXPECT_FALSE(scalar->empty());
    }
}

TEST(ValueScalar, DoubleTextsRoundTrip)
{
    // Seventeen significant digits identify a double uniquely, which is why 0.1 shows its trailing
    // 1, while trailing zeros are dropped and 0.5 stays short. The sign of a NaN is written too.
    const std::pair<double, const char*> written[] = {
        {0.1, "0.10000000000000001"},
        {0.5, "0.5"},
        {100000, "100000"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {1e300, "1.0000000000000001e+300"},
    };
    for (const auto& w : written)
        EXPECT_EQ(MDouble(w.first).getString(), w.second);

    // These values sit at the edges: -2.5e-310 is subnormal and must not collapse to zero,
    // 1.7976931348623157e308 is the largest finite double, and -0.0 differs from 0.0 only in its
    // sign bit.
    for (double value : {0.1, 1.0 / 3, -2.5e-310, 1.7976931348623157e308, 123456789.123456789, -0.0}) {
        MDouble copy;
        EXPECT_TRUE(copy.setString(MDouble(value).getString()));
        EXPECT_EQ(copy.getValue(), value);
        // Equality treats -0.0 and 0.0 as the same, so the sign needs its own check.
        EXPECT_EQ(std::signbit(copy.getValue()), std::signbit(value));
        auto duplicate = std::static_pointer_cast<MDouble>(MDouble::Create(value)->duplicate(true));
        EXPECT_EQ(duplicate->getValue(), value);
    }
}

TEST(ValueScalar, DoubleTextsRead)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity and NaN words are taken in all lower or all upper case, never mixed: "INFINITY"
    // reads, "Infinity" does not. The whole text must be a number, so a space on either side
    // refuses it. Range errors are not symmetric: "1e-400" succeeds as 0, while "1e400" fails.
    const DoubleCase cases[] = {
        {"infinity", true, inf}, {"-INF", true, -inf}, {"+inf", true, inf},   {"INFINITY", true, inf},
        {"nan(123)", true, nan}, {"-NAN", true, -nan}, {"1e5", true, 100000}, {"+1.5", true, 1.5},
        {".5", true, 0.5},       {"5.", true, 5},      {"1E-2", true, 0.01},  {"1e-400", true, 0},
        {"Infinity", false, 0},  {"NaN", false, 0},    {" 1", false, 0},      {"1 ", false, 0},
        {"1.5e", false, 0},      {"2+", false, 0},     {"1,5", false, 0},     {"", false, 0},
        {"1e400", false, 0},     {"0x10", false, 0},   {"+-1", false, 0},     {"nan(1", false, 0},
        {"inf2", false, 0},      {"-", false, 0},      {".", false, 0},       {"1e+", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at 7 shows that a refused text really resets the value to 0.
        MDouble scalar(7.0);
        EXPECT_EQ(scalar.setString(c.text), c.answer);
        EXPECT_TRUE(sameDouble(scalar.getValue(), c.value)) << scalar.getValue();
        if (std::isnan(c.value)) {
            EXPECT_EQ(std::signbit(scalar.getValue()), std::signbit(c.value));
        }
    }
}

// Whether a number is too large or too small follows from its text at any length: a magnitude beyond
// the type's range fails, one below its smallest value reads as zero.
TEST(ValueScalar, NumberTextsOfAnyLengthKeepTheirMagnitude)
{
    // Five thousand zeros push a digit far beyond any double's exponent range, so the written
    // exponent and the digit's position have to be combined before the range is judged.
    const std::string zeros(5000, '0');
    struct Case
    {
        std::string text;
        bool answer;
        // Here 7 marks a refusal: the parse functions leave their output argument untouched on
        // failure, unlike setString, which clears the scalar.
        double value;
    } cases[] = {
        {"1" + zeros, false, 7},
        {"1" + zeros + "e-10", false, 7},
        {"1e99999999999999999999999", false, 7},
        {"0." + zeros + "1", true, 0},
        {"-0." + zeros + "1", true, -0.0},
        {"0." + zeros + "1e99999999999999999999999", false, 7},
        {"1e-99999999999999999999999", true, 0},
        {zeros + "1" + zeros + "e-5000", true, 1},
        {"0." + zeros + "1e4991", true, 1e-10},
        {"0." + zeros + "e-400", true, 0},
    };
    // Two rows traced: in "0." + zeros + "1e4991" the 1 stands at decimal place 5001, so the value
    // is 10^(4991-5001) = 1e-10. In zeros + "1" + zeros + "e-5000" the leading zeros count for
    // nothing and the trailing ones cancel the exponent, giving 1.
    for (const auto& c : cases) {
        // Only the first twelve characters and the length are traced, as the full texts run to
        // thousands of characters.
        SCOPED_TRACE(c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " characters)");
        double d = 7;
        EXPECT_EQ(NCore::ValueText::parseDouble(c.text, d), c.answer);
        EXPECT_EQ(d, c.value);
        EXPECT_EQ(std::signbit(d), std::signbit(c.value));
        float f = 7;
        EXPECT_EQ(NCore::ValueText::parseFloat(c.text, f), c.answer);
        EXPECT_FLOAT_EQ(f, static_cast<float>(c.value));
    }
}

TEST(ValueScalar, IntegerTextsRead)
{
    MLong number(5);
    EXPECT_TRUE(number.setString("+42"));
    EXPECT_EQ(number.getValue(), 42);
    // The smallest value has a magnitude one above the largest positive one, so a reader that
    // first built the positive number would overflow. The first refused text below is that same
    // magnitude without the minus.
    EXPECT_TRUE(number.setString("-9223372036854775808"));
    EXPECT_EQ(number.getValue(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(number.getString(), "-9223372036854775808");
    for (const char* text : {"9223372036854775808", "4 2", "1.0", "", "+", "-", "0x10", "+-1", " 1"}) {
        SCOPED_TRACE(text);
        // The refusal in the previous round left 0, so the start value is set again; otherwise a
        // read that changed nothing would pass.
        number.setValue(5);
        EXPECT_FALSE(number.setString(text));
        EXPECT_EQ(number.getValue(), 0);
    }

    MInteger small(3);
    EXPECT_TRUE(small.setString("-2147483648"));
    EXPECT_EQ(small.getValue(), std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(small.setString("2147483648"));
    EXPECT_EQ(small.getValue(), 0);

    MSize size;
    EXPECT_TRUE(size.setString("18446744073709551615"));
    EXPECT_EQ(size.getString(), "18446744073709551615");
    // One more than the largest unsigned 64-bit number is refused and leaves 0; it neither wraps
    // nor sticks at the maximum.
    EXPECT_FALSE(size.setString("18446744073709551616"));
    EXPECT_EQ(size.getValue(), 0u);

    // "-1" becomes the largest unsigned value. Unreadable or too long texts give 0, the same
    // result as a genuine zero, so the caller cannot tell them apart.
    EXPECT_EQ(MIndex::FromString("-1"), std::numeric_limits<uint64_t>::max());
    for (const char* text : {"abc", "", "123456789012345678901"})
        EXPECT_EQ(MIndex::FromString(text), 0u) << text;
}

TEST(ValueScalar, FloatKeepsNineDigits)
{
    // Nine significant digits are enough to bring any float back exactly.
    MFloat value(0.1f);
    EXPECT_EQ(value.getString(), "0.100000001");
    MFloat copy;
    EXPECT_TRUE(copy.setString(value.getString()));
    EXPECT_EQ(copy.getValue(), 0.1f);
    // 1e39 fits a double but lies above the float maximum of about 3.4e38, so the limit applied is
    // that of the narrower type.
    EXPECT_FALSE(copy.setString("1e39"));
    EXPECT_EQ(copy.getValue(), 0.0f);
    EXPECT_EQ(MFloat(-std::numeric_limits<float>::infinity()).getString(), "-inf");
}

TEST(ValueScalar, FloatAndStringListTexts)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case floats[] = {{1.5f, "1.5"}, {0.1f, "0.100000001"}, {1.0f / 3.0f, "0.333333343"}, {0, "0"}};
    for (const auto& c : floats)
        EXPECT_EQ(MFloat(c.value).getString(), c.text) << c.text;
    MFloat wrong(2.5f);
    EXPECT_FALSE(wrong.setString("abc"));
    EXPECT_EQ(wrong.getValue(), 0.0f);
    // A failed read leaves a zero, not an empty scalar.
    EXPECT_FALSE(wrong.empty());

    auto list = MStringList::Create();
    EXPECT_TRUE(list->empty());
    EXPECT_EQ(list->getString(), "");
    // Items are split at commas, the space before "b" is trimmed and the empty item is dropped.
    // The list therefore writes "a,b,c", not the text it was given.
    EXPECT_TRUE(list->setString("a, b,,c"));
    EXPECT_EQ(list->getValue(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list->getString(), "a,b,c");
    EXPECT_FALSE(MStringList::CreateFromString("x")->empty());
    // The value given out is a copy.
    auto copy = list->getValue();
    copy.push_back("d");
    EXPECT_EQ(list->getItemCount(), 3u);
}

TEST(ValueScalar, CompositeTextsRead)
{
    struct Case
    {
        const char* text;
        NCore::RGBColor color;
    };
    // An unreadable or absent component takes its start value, 0 or 255 for the last, and
    // setString still answers true. Quotes keep a comma inside one component, so "1,5" in quotes
    // is a single unreadable entry and gives 0. Escaped quotes are ordinary characters, which
    // makes the 7 between them unreadable as well. A fifth component is ignored.
    const Case colors[] = {
        {"255,128,0", {255, 128, 0, 255}}, {"", {0, 0, 0, 255}},        {"10,abc,30,40", {10, 0, 30, 40}},
        {"\"1,5\",2,3,4", {0, 2, 3, 4}},   {"1,2,3,4,5", {1, 2, 3, 4}}, {"\\\"7\\\",8", {0, 8, 0, 255}},
    };
    for (const auto& c : colors) {
        SCOPED_TRACE(c.text);
        // The nines would show up in the result if a component missing from the text kept its
        // former value.
        MColor color(NCore::RGBColor{9, 9, 9, 9});
        EXPECT_TRUE(color.setString(c.text));
        EXPECT_EQ(color.getValue(), c.color);
        EXPECT_EQ(MColor(std::string(c.text)).getValue(), c.color);
    }

    MRectangle rectangle(NCore::Rectangle{5, 6, 7, 8});
    // Width and height fall back to 0 rather than staying at 7 and 8.
    EXPECT_TRUE(rectangle.setString("1,2"));
    EXPECT_EQ(rectangle.getValue(), (NCore::Rectangle{1, 2, 0, 0}));
    EXPECT_TRUE(rectangle.setString("1,2,3,4,5"));
    EXPECT_EQ(rectangle.getValue(), (NCore::Rectangle{1, 2, 3, 4}));

    const double inf = std::numeric_limits<double>::infinity();
    // Components follow the same strict rules as a lone double: mixed-case "-Infinity" and the "
    // 2" with its leading space both become 0. Unlike in a string list, spaces are not trimmed.
    const std::pair<const char*, NCore::Point2D> points[] = {
        {"3", {3, 0}},
        {"inf,-INFINITY", {inf, -inf}},
        {"inf,-Infinity", {inf, 0}},
        {"1, 2", {1, 0}},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.first);
        MPoint2D point;
        EXPECT_TRUE(point.setString(p.first));
        EXPECT_EQ(point.getValue(), p.second);
    }

    // Versions split at dots only, so "1,2,3" is one unreadable component and all three numbers
    // become 0. A fourth number is dropped, and a negative one is kept.
    const std::pair<const char*, const char*> versions[] = {
        {"2.5", "2.5.0"}, {"1.x.3", "1.0.3"}, {"1,2,3", "0.0.0"}, {"1.2.3.4", "1.2.3"}, {"-1.0.7", "-1.0.7"}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.first);
        EXPECT_EQ(MVersion::Create(v.first)->getString(), v.second);
    }
    auto version = MVersion::Create("2.5");
    EXPECT_EQ(version->getValue().major, 2);
    EXPECT_EQ(version->getValue().minor, 5);
}

TEST(ValueScalar, MalformedEscapesNeverEscapeTheReader)
{
    // A backslash before an unknown character, or at the end: the components read before it are kept,
    // the rest take their start values, and the answer tells of the damage.
    MColor color;
    // The damaged component is lost whole: although 20 precedes the backslash, green reads as 0,
    // and the intact 30 after it is not read either.
    EXPECT_FALSE(color.setString("10,20\\q,30"));
    EXPECT_EQ(color.getValue(), (NCore::RGBColor{10, 0, 0, 255}));
    MPoint3D point;
    EXPECT_FALSE(point.setString("1,2,3\\"));
    EXPECT_EQ(point.getValue(), (NCore::Point3D{1, 2, 0}));
    MVersion version;
    EXPECT_FALSE(version.setString("1.\\x"));
    EXPECT_EQ(version.getString(), "1.0.0");
    NCore::Version kept{4, 5, 6};
    // With nothing read before the damage, parseVersion leaves the caller's version as it was.
    EXPECT_FALSE(MVersion::parseVersion("\\", kept));
    EXPECT_EQ(kept, (NCore::Version{4, 5, 6}));
}

TEST(ValueScalar, CompositeTextsWrittenAndDuplicated)
{
    EXPECT_EQ(MColor(NCore::RGBColor{12.34, 0, 0, 255}).getString(), "12.3,0.0,0.0,255.0");
    auto color = MColor::Create(NCore::RGBColor{12.34, 0, 0, 255});
    // A colour's duplicate carries the one-decimal rounding of its text, so 12.34 comes back as
    // 12.3. Colours with at most one decimal, like the next one, survive unchanged.
    EXPECT_EQ(std::static_pointer_cast<MColor>(color->duplicate(true))->getValue().red, 12.3);
    auto exact = MColor::Create(NCore::RGBColor{50, 20, 30, 255});
    EXPECT_EQ(std::static_pointer_cast<MColor>(exact->duplicate(true))->getValue(), exact->getValue());

    EXPECT_EQ(MRectangle(NCore::Rectangle{10, 20.5, 640, 480}).getString(), "10,20.5,640,480");
    EXPECT_EQ(MPoint3D(NCore::Point3D{1, -2, 3.5}).getString(), "1,-2,3.5");
    // The first initializer, 0, comes out as the middle number: the braces of a Version do not
    // follow the order of its text.
    EXPECT_EQ(MVersion(NCore::Version{0, 1, 1}).getString(), "1.0.1");

    // Points and rectangles keep every digit, so a saved or duplicated value is the value itself.
    auto point = MPoint2D::Create(NCore::Point2D{0.1234567, 2});
    EXPECT_EQ(point->getString(), "0.1234567,2");
    EXPECT_EQ(std::static_pointer_cast<MPoint2D>(point->duplicate(true))->getValue(), point->getValue());
    // Six significant digits would already lose 1234.5678 and 1234567, so these numbers expose any
    // shortening in the written text.
    auto rectangle = MRectangle::Create(NCore::Rectangle{1234.5678, 1234567, 0.1, 1e-7});
    MRectangle readBack(rectangle->getString());
    EXPECT_EQ(readBack.getValue(), rectangle->getValue());
}

TEST(ValueScalar, ValueChangesStayInTheScalar)
{
    MColor color(NCore::RGBColor{1, 2, 3, 4});
    // Resetting answers true yet leaves the colour at its present value, not at the start value of
    // a new one.
    EXPECT_TRUE(color.resetToDefault());
    EXPECT_EQ(color.getValue(), (NCore::RGBColor{1, 2, 3, 4}));
    auto copy = MColor::Create(color);
    EXPECT_EQ(copy->getValue(), color.getValue());
    auto created = MLong::Create(int64_t(7));
    EXPECT_TRUE(created->isShared());
    EXPECT_EQ(created->getValue(), 7);
}

TEST(ValueScalar, TypesAreRegisteredOnceUnderTheScalarType)
{
    // Pointers to the static Class functions let one loop call each of them twice and check that
    // the same type object comes back.
    const std::pair<std::shared_ptr<MType> (*)(), const char*> cases[] = {
        {&MLong::Class, "MLong"},           {&MDouble::Class, "MDouble"},   {&MColor::Class, "MColor"},
        {&MRectangle::Class, "MRectangle"}, {&MVersion::Class, "MVersion"}, {&MPoint2D::Class, "MPoint2D"},
        {&MPoint3D::Class, "MPoint3D"},     {&MInteger::Class, "MInteger"}, {&MFloat::Class, "MFloat"},
        {&MSize::Class, "MSize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        auto type = c.first();
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type, c.first());
        EXPECT_EQ(type->getNameValue(), c.second);
        EXPECT_EQ(type->getAncestor(), MScalar::Class());
        EXPECT_EQ(MObjectFactory::findClass(c.second), type);
        auto made = type->createObject();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getType(), type);
        EXPECT_TRUE(made->isScalar());
    }
}

// Number texts must not follow the process locale: a GUI toolkit sets it from the environment, and a
// comma-decimal locale would otherwise write "0,5" and split a composite text in the wrong places.
TEST(ValueScalar, TextsIgnoreACommaDecimalLocale)
{
    if (std::system("command -v localedef >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "localedef is not installed";
    ZavrekTest::ScratchFolder scratch;
    const std::string folder = scratch.path();
    // Given a path containing a slash, localedef writes the locale into that folder instead of the
    // system's archive, so no special rights are needed.
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8";

    const char* oldLocpath = std::getenv("LOCPATH");
    // The text is copied because changing the environment may invalidate the pointer from getenv.
    // Afterwards the pointer serves only to tell whether the variable was set, since an empty
    // value and an unset one are restored differently.
    const std::string savedLocpath = oldLocpath ? oldLocpath : "";
    // A null name only queries the locale. The returned string may be overwritten by the next
    // setlocale call, hence the copy.
    const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
    // The C library consults this variable when it loads a named locale, so it must be set before
    // the switch below.
    setenv("LOCPATH", folder.c_str(), 1);
    // glibc keeps, and never frees, a block it makes while reading LOCPATH for a named locale.
    ZAVREK_LEAK_CHECKS_OFF();
    const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // A default-constructed locale is a copy of the current global one, so it has to be taken
    // before the global is replaced.
    std::locale savedGlobal;
    bool globalSwitched = false;
    if (switched) {
        // The constructor throws when the C++ library cannot provide the named locale. The test
        // then goes on with only the C locale switched.
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
            globalSwitched = true;
        } catch (const std::exception&) {
        }
    }
    ZAVREK_LEAK_CHECKS_ON();

    char printed[32];
    // Formatting with the plain C library records which decimal mark is in force, to prove later
    // that the switch had an effect.
    std::snprintf(printed, sizeof(printed), "%g", 0.5);
    const std::string inLocale = printed;

    // Results are only collected while the foreign locale is active. A failing ASSERT or a skip
    // returns from the test at once, and would leave the locale switched for the tests that
    // follow.
    const std::string doubleText = MDouble(0.5).getString();
    MDouble readDouble;
    const bool doubleRead = readDouble.setString("0.25");
    const std::string floatText = MFloat(0.5f).getString();
    const std::string colorText = MColor(NCore::RGBColor{0.5, 1, 2, 255}).getString();
    MColor readColor;
    readColor.setString("0.5,1.25,2,255");
    const std::string pointText = MPoint2D(NCore::Point2D{0.5, 1.5}).getString();
    MPoint2D readPoint;
    readPoint.setString(pointText);
    const std::string rectangleText = MRectangle(NCore::Rectangle{0.5, 0.25, 1, 2}).getString();
    MPoint3D readPoint3D(std::string("0.5,1e-3,-2.75"));
    MDouble grouped;
    // In the German locale this text means 1000.5; reading must refuse it even there.
    const bool groupedRead = grouped.setString("1.000,5");

    ZAVREK_LEAK_CHECKS_OFF();
    if (globalSwitched)
        std::locale::global(savedGlobal);
    // This comes after the C++ global is restored, because std::locale::global also sets the C
    // locale when given a named one and would overwrite an earlier restoration.
    std::setlocale(LC_ALL, savedLocale.c_str());
    ZAVREK_LEAK_CHECKS_ON();
    if (oldLocpath)
        setenv("LOCPATH", savedLocpath.c_str(), 1);
    else
        unsetenv("LOCPATH");

    if (!switched)
        GTEST_SKIP() << "the built locale could not be switched on";
    // If the decimal mark were still a dot, the checks below would pass without proving anything.
    ASSERT_EQ(inLocale, "0,5") << "the comma-decimal locale was not in force";
    EXPECT_EQ(doubleText, "0.5");
    EXPECT_TRUE(doubleRead);
    EXPECT_EQ(readDouble.getValue(), 0.25);
    EXPECT_EQ(floatText, "0.5");
    EXPECT_EQ(colorText, "0.5,1.0,2.0,255.0");
    EXPECT_EQ(readColor.getValue(), (NCore::RGBColor{0.5, 1.25, 2, 255}));
    EXPECT_EQ(pointText, "0.5,1.5");
    EXPECT_EQ(readPoint.getValue(), (NCore::Point2D{0.5, 1.5}));
    EXPECT_EQ(rectangleText, "0.5,0.25,1,2");
    EXPECT_EQ(readPoint3D.getValue(), (NCore::Point3D{0.5, 1e-3, -2.75}));
    EXPECT_FALSE(groupedRead);
}
