/*
 * Pins down the text forms, comparisons and copying of the scalar classes, together with the
 * static text helpers of MString. Most tests run a table of inputs through one call and often
 * start from a non-default value, so that a failed parse that resets the value can be told from
 * one that leaves it alone. Reading can change state for UUIDs: a nil one receives its value when
 * first read, so the order of the checks matters there. Tests that alter the C or C++ locale put
 * the old one back.
 */
#include "ReflectionProbes.h"

#include "Core/MessageLog.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MIndex.h"
#include "Reflection/MPointer.h"
#include "Reflection/MScalar.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Reflection/MUUID.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <set>

using namespace NReflection;
using ReflectionProbes::ProbeEntity;
using Strings = std::vector<std::string>;

namespace {

// A numeric punctuation that groups every digit pair with ',' and writes ',' as the decimal point, as
// some user locales do.
struct GroupingPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return ','; }
    // The character with value 2, not the digit: groups of two counted from the right, so 1234567
    // would be written as 1,23,45,67.
    std::string do_grouping() const override { return "\2"; }
};

// Installs a C++ global locale for one scope. std::locale::global returns the locale it replaces,
// which is kept here and put back by the destructor.
class GlobalLocale
{
public:
    explicit GlobalLocale(const std::locale& locale) : m_saved(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(m_saved); }

private:
    std::locale m_saved;
};

} // namespace

TEST(Scalar, PlainScalarHoldsNothing)
{
    auto scalar = MScalar::Create();
    EXPECT_EQ(scalar->getString(), "");
    EXPECT_EQ(scalar->toString(), "");
    EXPECT_TRUE(scalar->empty());
    // The base class accepts a text and answers true, yet stores nothing, so success here does not
    // mean that the text can be read back.
    EXPECT_TRUE(scalar->setString("anything"));
    EXPECT_EQ(scalar->getString(), "");
    EXPECT_EQ(scalar->getType()->getNameValue(), "MScalar");
    EXPECT_EQ(scalar->getType()->getAncestor(), MObject::Class());

    for (const MObject::Shared& s :
         {MObject::Shared(scalar), MObject::Shared(MString::Create()), MObject::Shared(MIndex::Create()),
          MObject::Shared(MUUID::Create()), MObject::Shared(MBoolean::Create()),
          MObject::Shared(MPointer::Create())})
        EXPECT_TRUE(s->isScalar()) << s->getType()->getNameValue();
    // The counter-check: a plain object must not pass for a scalar.
    EXPECT_FALSE(MObject::Create()->isScalar());
}

TEST(Scalar, EveryScalarTypeHangsBelowTheScalarBase)
{
    const std::pair<MType::Shared, const char*> types[] = {
        {MString::Class(), "MString"},   {MIndex::Class(), "MIndex"},     {MUUID::Class(), "MUUID"},
        {MBoolean::Class(), "MBoolean"}, {MPointer::Class(), "MPointer"},
    };
    for (const auto& [type, name] : types) {
        EXPECT_EQ(type->getNameValue(), name);
        EXPECT_EQ(type->getAncestor(), MScalar::Class()) << name;
        // The count equals that of the object base, so a scalar's value is not one of its
        // reflected fields.
        EXPECT_EQ(type->getFieldDefs()->getItemCount(), 3u) << name << ": only the object fields";
    }
    // Kept out of the table because it sits one level deeper, below MString and not directly below
    // MScalar.
    EXPECT_EQ(MTypeName::Class()->getAncestor(), MString::Class());
}

TEST(Scalar, DuplicateCarriesTheTextAndAFreshCore)
{
    // The UUID is still nil here. Its duplicate can match only if duplicating first gives the
    // source its value; otherwise each side would draw its own random one when read.
    const MObject::Shared sources[] = {MString::Create("text"), MIndex::Create(uint64_t(42)),
                                       MBoolean::Create(true), MUUID::Create()};
    auto observer = ProbeEntity::Create();
    for (const auto& source : sources) {
        source->addObserver(observer);
        auto copy = source->duplicate(false);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getType(), source->getType());
        EXPECT_EQ(IScalar::Cast(copy)->getString(), IScalar::Cast(source)->getString());
        // The source has one observer by now, and the duplicate must not take it over.
        EXPECT_EQ(copy->getObserverCount(), 0u);
        EXPECT_TRUE(copy->isShared());
    }
}

TEST(Scalar, AssignmentCopiesValueAndObjectCore)
{
    auto source = MString::Create("value");
    auto observer = ProbeEntity::Create();
    source->addObserver(observer);
    source->addReferee(observer);
    MString target;
    // Unlike duplicate, assignment brings the observers and referees along with the text.
    target = *source;
    EXPECT_EQ(target.getValue(), "value");
    EXPECT_EQ(target.getObserver(0), observer);
    EXPECT_EQ(target.getReferees(), source->getReferees());

    MString copy(*source);
    EXPECT_EQ(copy.getValue(), "value");
    // The copy constructor takes over the observer too, but an object built directly on the stack
    // does not count as shared.
    EXPECT_FALSE(copy.isShared());
    EXPECT_EQ(copy.getObserverCount(), 1u);
}

TEST(Scalar, ChangingAHeldValueInPlaceIsSilent)
{
    auto owner = ProbeEntity::Create();
    owner->setLabelValue("before");
    // Setting the label above may have recorded a change, so the list is emptied before the silent
    // edits.
    owner->changes.clear();
    // Edits the string object that the field already holds. The field itself is not set, so the
    // owner's handlers hear nothing although its label now reads differently.
    owner->getLabel()->setValue("after");
    owner->getLabel()->setString("again");
    EXPECT_TRUE(owner->changes.empty());
    EXPECT_EQ(owner->getLabelValue(), "again");
    // Going through the owner's setter is what reports, and it does so once.
    owner->setLabelValue("replaced");
    EXPECT_EQ(owner->changes.size(), 1u);
}

// Text functions.

TEST(Text, SplitAppendsTheNonEmptyPieces)
{
    // Emptiness is judged before trimming: the last piece of " a , b ,  " is two spaces, so it is
    // kept and then trimmed to an empty text. Each character of the separator text separates on
    // its own, and with no separators the text stays whole.
    const struct
    {
        const char* text;
        const char* separators;
        bool trim;
        Strings pieces;
    } cases[] = {
        {"a,,b,", ",", false, {"a", "b"}},
        {",,", ",", false, {}},
        {"", ",", false, {}},
        {" a , b ,  ", ",", true, {"a", "b", ""}},
        {"a;b,c", ";,", false, {"a", "b", "c"}},
        {"a,b", "", false, {"a,b"}},
        {"", "", false, {}},
        {" x ", ",", false, {" x "}},
    };
    for (const auto& c : cases) {
        // Starts with an entry to show that split adds to the list and does not clear it.
        Strings out{"kept"};
        MString::split(c.text, c.separators, out, c.trim);
        Strings want{"kept"};
        want.insert(want.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, want) << '"' << c.text << "\" at \"" << c.separators << '"';
    }
}

TEST(Text, JoinAppendsToTheOutput)
{
    std::string out = "x";
    MString::join({}, ", ", out);
    EXPECT_EQ(out, "x");
    // The separator goes only between the joined items, not after text that is already in the
    // output: "x" and "a" give "xa".
    MString::join({"a"}, ", ", out);
    EXPECT_EQ(out, "xa");
    out.clear();
    MString::join({"a", "b", "c"}, ", ", out);
    EXPECT_EQ(out, "a, b, c");
}

TEST(Text, TrimRemovesOnlySpacesAtBothEnds)
{
    // Only the space character is trimmed; a tab or line break stays, and it also shields any
    // spaces behind it.
    const std::pair<const char*, const char*> cases[] = {
        {"  x y  ", "x y"}, {"   ", ""}, {"", ""}, {"\tx ", "\tx"}, {"x\n", "x\n"}, {"x", "x"},
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        MString::trim(text);
        EXPECT_EQ(text, out) << '"' << in << '"';
    }
}

TEST(Text, EscapeAndUnescape)
{
    EXPECT_EQ(MString::escape("a:b", ":", "\\"), "a\\:b");
    // The escape text may be longer than one character and is put whole in front of each match.
    EXPECT_EQ(MString::escape("a:b", ":", "%%"), "a%%:b");
    // Both characters are in the set, so each gets its own backslash: two characters become four.
    EXPECT_EQ(MString::escape("\\:", ":\\", "\\"), "\\\\\\:");
    std::string out = "old";
    MString::escape("ab", MString::toCharSet("b"), "!", out);
    EXPECT_EQ(out, "a!b") << "the output form starts from an empty text";

    // An escape before a character outside the set drops both, so a\xb gives ab. A lone escape at
    // the end has nothing to act on and is kept.
    const std::pair<const char*, const char*> unescapes[] = {
        {"a\\:b\\\\c", "a:b\\c"}, {"a\\xb", "ab"}, {"ab\\", "ab\\"}, {"", ""}, {"\\", "\\"},
    };
    for (const auto& [in, want] : unescapes)
        EXPECT_EQ(MString::unescape(in, ":\\", '\\'), want) << in;

    for (const char* text : {"plain", "a:b", "\\", "::\\\\:", "end\\"}) {
        // The escape character has to be in the set too. Otherwise a backslash in the original
        // text would be taken for an escape on the way back.
        const std::string escaped = MString::escape(text, ":\\", "\\");
        EXPECT_EQ(MString::unescape(escaped, ":\\", '\\'), text) << "round trip of " << text;
    }
    EXPECT_EQ(MString::toCharSet("abca"), (std::set<char>{'a', 'b', 'c'}));
}

TEST(Text, ReplaceAllOccurrencesLeftToRight)
{
    EXPECT_EQ(MString::replace("a.b.c", ".", "/"), "a/b/c");
    // The match at position 0 uses up two characters and the search goes on behind it, so the last
    // a is left over.
    EXPECT_EQ(MString::replace("aaa", "aa", "b"), "ba");
    // An empty search text changes nothing.
    EXPECT_EQ(MString::replace("abc", "", "x"), "abc");
    EXPECT_EQ(MString::replace("aXa", "x", "y"), "aXa") << "case matters";
    EXPECT_EQ(MString::replace("aa", "a", "aa"), "aaaa") << "replaced text is not searched again";
}

TEST(Text, MatchIsWholeTextBasicAndCaseInsensitive)
{
    // In basic syntax + and | are ordinary characters, so a+b matches itself and not aab; grouping
    // and counts need a backslash. The .bak case fails because the pattern must cover the text to
    // its end.
    const struct
    {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"Photo.PNG", ".*\\.png", true},
        {"photo.png.bak", ".*\\.png", false},
        {"a+b", "a+b", true},
        {"aab", "a+b", false},
        {"a|b", "a|b", true},
        {"abab", "\\(ab\\)*", true},
        {"abab", "\\(ab\\)\\1", true},
        {"aaa", "a\\{2,3\\}", true},
        {"x", "[xyz]", true},
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MString::match(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;

    // Invalid patterns answer false instead of throwing to the caller.
    for (const char* bad : {"[abc", "\\(a", "a\\{2", "\\{", "*\\1"})
        EXPECT_NO_THROW(EXPECT_FALSE(MString::match("abc", bad)) << bad);
    // The pattern would cover this text, yet the answer is false. For very long texts false
    // therefore does not prove a mismatch.
    EXPECT_FALSE(MString::match(std::string(10000, 'a'), "a*"));
}

TEST(Text, CaseMappingIsAsciiOnly)
{
    // C4 and E4 are the two cases of one letter in Latin-1, so a mapping that went by such a table
    // would turn one into the other.
    const std::string bytes = "Ab1-\xC4\xE4\xFF\x80 z";
    EXPECT_EQ(MString::lower(bytes), "ab1-\xC4\xE4\xFF\x80 z");
    EXPECT_EQ(MString::upper(bytes), "AB1-\xC4\xE4\xFF\x80 Z");
    // Unaffected by a C locale whose case tables cover more than ASCII.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the text setlocale returns may be overwritten by the next call.
    const std::string saved = previous ? previous : "C";
    // If the system lacks this locale, setlocale changes nothing and the two checks below still
    // hold.
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(MString::lower("\xC4"), "\xC4");
    EXPECT_EQ(MString::upper("\xE4"), "\xE4");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Text, ContainsAndByteOrder)
{
    auto text = MString::Create("abc");
    EXPECT_TRUE(text->contains(""));
    EXPECT_TRUE(text->contains("bc"));
    EXPECT_FALSE(text->contains("cb"));

    auto make = [](const char* s) { return MString(std::string(s)); };
    EXPECT_TRUE(make("B") < make("a"));
    EXPECT_TRUE(make("ab") < make("abc"));
    // 'z' is 122 and 0x80 is 128; read as signed, the latter would be -128 and the order would
    // flip.
    EXPECT_TRUE(make("z") < make("\x80")) << "bytes compare unsigned";
    EXPECT_TRUE(make("abc") == make("abc"));
    EXPECT_TRUE(make("abc") >= make("abc"));
    EXPECT_TRUE(make("b") > make("abc"));
    EXPECT_TRUE(make("a") <= make("b"));

    auto empty = MString::Create();
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(empty->setString("x"));
    EXPECT_EQ(empty->getString(), "x");
    // getValue gives a reference to the stored text, so appending to it changes the object itself.
    empty->getValue() += "y";
    EXPECT_EQ(empty->toString(), "xy");
}

// Index, UUID, boolean and pointer scalars.

TEST(Index, DecimalTextRules)
{
    // A minus sign is accepted and wraps around as unsigned arithmetic does: -1 becomes the
    // largest 64-bit value. One above that value overflows and fails. Spaces are refused on either
    // side, and so are exponents and hex prefixes.
    const struct
    {
        const char* text;
        bool ok;
        uint64_t value;
    } cases[] = {
        {"42", true, 42},
        {"", false, 0},
        {" 42", false, 0},
        {"42 ", false, 0},
        {"-1", true, 18446744073709551615u},
        {"-0", true, 0},
        {"18446744073709551615", true, 18446744073709551615u},
        {"18446744073709551616", false, 0},
        {"+7", true, 7},
        {"007", true, 7},
        {"+", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at 99 so that a 0 after a failed parse shows the old value was overwritten, not
        // kept.
        auto index = MIndex::Create(uint64_t(99));
        EXPECT_EQ(index->setString(c.text), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(index->getValue(), c.value) << '"' << c.text << '"';
        EXPECT_EQ(MIndex::FromString(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(MIndex::Create(18446744073709551615u)->getString(), "18446744073709551615");
    EXPECT_EQ(MIndex::ToString(0), "0");
    // Zero is a proper index value and not an empty one; a pointer of 0 does count as empty.
    EXPECT_FALSE(MIndex::Create(uint64_t(0))->empty());
    EXPECT_EQ(MIndex(std::string("12")).getValue(), 12u) << "the text constructor";

    MIndex big(18446744073709551615u), one(uint64_t(1));
    // Needs an unsigned comparison: as a signed number the big value would be -1 and sort below 1.
    EXPECT_TRUE(big > one);
    EXPECT_TRUE(one < big);
    EXPECT_FALSE(one == big);
}

TEST(Index, NumberTextsIgnoreTheProcessLocale)
{
    // The locale takes ownership of the facet and deletes it. While this object lives, a stream
    // that follows the global locale would write 1234567 as 1,23,45,67.
    GlobalLocale grouping(std::locale(std::locale::classic(), new GroupingPunct));
    EXPECT_EQ(MIndex::ToString(1234567), "1234567");
    EXPECT_EQ(MIndex::FromString("1234567"), 1234567u);
    auto object = MObject::Create();
    EXPECT_EQ(object->getStringId().find(','), std::string::npos) << object->getStringId();
    auto pointer = MPointer::Create(MPointer::address(object.get()));
    EXPECT_EQ(pointer->getString().find(','), std::string::npos);
    // Both texts name the same address, so the two ways of writing it must agree.
    EXPECT_EQ(pointer->getString(), object->getStringId());
    // Matching without regard to case must also keep working while the replaced locale is in
    // force.
    EXPECT_TRUE(MString::match("ABC", "abc"));
}

TEST(UUID, ANilValueGetsARandomVersion4ValueOnFirstRead)
{
    auto uuid = MUUID::Create();
    // Has to be asked before getString, which fills in the value and ends the empty state.
    EXPECT_TRUE(uuid->empty());
    const std::string text = uuid->getString();
    EXPECT_FALSE(uuid->empty());
    ASSERT_EQ(text.size(), 36u);
    // In the 8-4-4-4-12 layout, position 14 holds the version digit and position 19 the variant,
    // which is one of 8, 9, a or b.
    EXPECT_EQ(text[14], '4');
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    for (std::size_t i : {8u, 13u, 18u, 23u})
        EXPECT_EQ(text[i], '-');
    EXPECT_EQ(uuid->getString(), text);

    auto a = MUUID::Create();
    auto b = MUUID::Create();
    EXPECT_FALSE(*a == *b) << "comparing gives both their values first";
    EXPECT_FALSE(a->empty());
    EXPECT_FALSE(b->empty());

    // Setting nil returns the object to its unfilled state, so the next read draws a new value and
    // does not bring back the earlier one.
    uuid->setValue(MUUID::nil());
    EXPECT_TRUE(uuid->empty());
    EXPECT_NE(uuid->getString(), text);
}

TEST(UUID, StreamTextRules)
{
    // Leading blanks are skipped and text after the 36 characters is ignored, but the dashes are
    // required and braces refused. Creating from text is more lenient and takes those two forms as
    // well.
    const std::string canonical = "0123abcd-4567-89ef-0123-456789abcdef";
    const struct
    {
        std::string text;
        bool ok;
    } cases[] = {
        {canonical, true},
        {"0123ABCD-4567-89EF-0123-456789ABCDEF", true},
        {"  \t" + canonical, true},
        {canonical + "trailing", true},
        {"0123abcd456789ef0123456789abcdef", false},
        {"{" + canonical + "}", false},
        {"0123abcd-4567-89ef-0123-456789abcde", false},
        {"0123abcg-4567-89ef-0123-456789abcdef", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto uuid = MUUID::Create();
        EXPECT_EQ(uuid->setString(c.text), c.ok) << c.text;
        // Checked before getString, which would give a nil value a random one and hide the failed
        // parse.
        EXPECT_EQ(uuid->empty(), !c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(uuid->getString(), canonical);
        }
    }
}

TEST(UUID, CreateFromTextAcceptsThreeFormsAndRefusesTheRest)
{
    const std::string canonical = "0123abcd-4567-89ef-0123-456789abcdef";
    // Dashed, plain and braced forms in either case lead to one canonical text, and text behind a
    // complete dashed form is ignored.
    for (const std::string& text :
         {canonical, std::string("0123abcd456789ef0123456789abcdef"), "{" + canonical + "}",
          std::string("0123ABCD456789EF0123456789ABCDEF"), canonical + " and more"}) {
        auto uuid = MUUID::Create(text);
        ASSERT_NE(uuid, nullptr) << text;
        EXPECT_EQ(uuid->getString(), canonical) << text;
        EXPECT_TRUE(uuid->isShared());
    }
    // Dashes must be complete or absent: a text with only some of them is refused, as are 31
    // digits and an opening brace without its partner.
    for (const std::string& bad : {std::string("0123abcd456789ef0123456789abcde"), std::string(""),
                                   "{" + canonical, std::string("0123abcd-456789ef-0123-456789abcdef"),
                                   std::string("0123abcd4567-89ef0123456789abcdef"),
                                   std::string("zz23abcd456789ef0123456789abcdef")}) {
        MUUID::Shared uuid;
        // Made anew for each text, so firstError belongs to this attempt and not to an earlier
        // one.
        NCore::MessageLog log;
        // A bad text is reported by a null result and a log entry. The pointer starts out null, so
        // the check for no exception is needed to show that the call really returned.
        EXPECT_NO_THROW(uuid = MUUID::Create(bad, &log)) << bad;
        EXPECT_EQ(uuid, nullptr) << bad;
        EXPECT_EQ(log.firstError(), "invalid uuid string") << bad;
    }
}

TEST(UUID, OrderIsByteOrderAndCopiesKeepTheValue)
{
    // Ends in 1 because an all-zero value would be nil and be replaced by a random one when read.
    // The first bytes, 00 and ff, decide the order and must compare as unsigned.
    auto low = MUUID::Create(std::string("00000000000000000000000000000001"));
    auto high = MUUID::Create(std::string("ff000000000000000000000000000000"));
    EXPECT_TRUE(*low < *high);
    EXPECT_TRUE(*high > *low);
    EXPECT_TRUE(*low <= *low);

    auto copy = MUUID::Create(*high);
    EXPECT_TRUE(*copy == *high);
    auto duplicate = MUUID::Cast(low->duplicate(true));
    EXPECT_TRUE(*duplicate == *low);

    auto fresh = MUUID::Create();
    // The source is still nil at this point; duplicating fixes its value first, so both objects
    // end up with the same one.
    auto freshDuplicate = MUUID::Cast(fresh->duplicate(true));
    EXPECT_FALSE(fresh->empty()) << "duplicating reads the value";
    EXPECT_TRUE(*freshDuplicate == *fresh);
}

TEST(Boolean, TextForms)
{
    // The text must be a whole number that comes to 0 or 1: -0 passes as 0, while -1 and the word
    // true fail.
    const struct
    {
        const char* text;
        bool ok;
        bool value;
    } cases[] = {
        {"1", true, true},      {"+1", true, true},  {"0", true, false},
        {"+0", true, false},    {"-0", true, false}, {"-1", false, false},
        {"true", false, false}, {"", false, false},  {" 1", false, false},
    };
    for (const auto& c : cases) {
        // Starts as true, so the false expected after a failed parse shows that the value was
        // reset.
        auto flag = MBoolean::Create(true);
        EXPECT_EQ(flag->setString(c.text), c.ok) << c.text;
        EXPECT_EQ(flag->getValue(), c.value) << c.text;
    }
    EXPECT_EQ(MBoolean::Create(true)->getString(), "1");
    EXPECT_EQ(MBoolean::Create(false)->getString(), "0");
    EXPECT_FALSE(MBoolean::Create()->getValue());
    EXPECT_EQ(MBoolean::Create(*MBoolean::Create(true))->getValue(), true);
}

TEST(Pointer, TextReadsBack)
{
    auto object = MObject::Create();
    auto pointer = MPointer::Create(MPointer::address(object.get()));
    const std::string text = pointer->getString();
    EXPECT_EQ(text.compare(0, 2, "0x"), 0);
    EXPECT_FALSE(pointer->empty());

    auto back = MPointer::Create();
    EXPECT_TRUE(back->setString(text));
    EXPECT_EQ(back->getValue(), pointer->getValue());
    // Skips the two prefix characters before changing case, then checks that the capital prefix
    // and capital digits read back to the same address.
    std::string upper = "0X" + MString::upper(text.substr(2));
    EXPECT_TRUE(back->setString(upper));
    EXPECT_EQ(back->getValue(), pointer->getValue());

    // The prefix and at least one hex digit are required, and no sign or trailing space is
    // allowed. The last text has too many digits to fit an address.
    for (const char* bad : {"", "0x", "12", "0xzz", "0x-1", "0x1 ", "x10", "0x11111111111111111"}) {
        EXPECT_FALSE(back->setString(bad)) << bad;
        EXPECT_EQ(back->getValue(), 0u) << bad;
        EXPECT_TRUE(back->empty());
        // Puts a non-zero value back, so that the 0 expected in the next round must come from that
        // round's failed parse.
        back->setValue(1);
    }
    // Zero still has a text of its own, although such a pointer counts as empty.
    EXPECT_EQ(MPointer::Create(uintptr_t(0))->getString(), "0x0");
}
