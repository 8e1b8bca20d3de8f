#include "Core/BasicPattern.h"
#include "Core/MessageLog.h"
#include "Reflection/MString.h"
#include "ThreadCpuClock.h"

#include <gtest/gtest.h>

#include <chrono>

using NCore::BasicPattern;
using ZavrekTest::ThreadCpuClock;

TEST(BasicPattern, MatchesWholeTextsIgnoringCase)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"ab", "AB", true},
        {"ab", "abc", false},
        {"a.c", "abc", true},
        {"a*", "", true},
        {"a*", "aaaA", true},
        {"*a", "*a", true},       // a leading star is literal
        {"\\(*a\\)", "*a", true}, // and so is one that opens a group
        {"^*a", "*a", true},
        {"a\\{2\\}", "aa", true},
        {"a\\{2\\}", "aaa", false},
        {"a\\{2,\\}", "aaaaa", true},
        {"a\\{1,3\\}b", "aaab", true},
        {"a\\{1,3\\}b", "aaaab", false},
        {"a\\{0\\}b", "b", true},
        {"\\(ab\\)*", "ABab", true},
        {"\\(ab\\)*", "aba", false},
        {"x\\(a*\\)*y", "xaaay", true},
        {"a+b", "a+b", true}, // + ? | are ordinary characters here
        {"a?", "a?", true},
        {"a|b", "a|b", true},
        {"a\\.b", "a.b", true},
        {"a\\.b", "axb", false},
        {"[a-c]x", "Bx", true},
        {"[^a]", "A", false},
        {"[^a]", "b", true},
        {"[]a]", "]", true},
        {"[a-]", "-", true},
        {"[\\]", "\\", true}, // no escapes inside brackets
        {"[[:digit:]]*", "0123", true},
        {"[[:alpha:]][[:digit:]]", "Q7", true},
        {"[[:upper:]]", "q", true},
        {"[[.a.]]b", "ab", true},
        {"^ab$", "ab", true},
        {"a^b", "a^b", true},
        {"a$b", "a$b", true},
        {"\\(^a$\\)", "a", true},
        {"", "", true},
        {"", "x", false},
        {"caf\xc3\xa9", "CAF\xc3\xa9", true},
        {"\\(ab\\)\\1", "abAB", true},
        {"\\(a*\\)b\\1", "aabaa", true},
        {"\\(a*\\)b\\1", "aaba", false},
        {"\\(a*\\)*\\1", "aa", true},
        {"\\(x\\)*y\\1", "y", false}, // a group that matched nothing repeats nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        BasicPattern pattern(c.pattern);
        ASSERT_TRUE(pattern.valid());
        EXPECT_EQ(pattern.matches(c.text), c.matches);
    }
}

TEST(BasicPattern, InvalidPatternsMatchNothing)
{
    for (const char* bad : {"\\(", "\\)", "a\\)", "[a", "[b-a]", "[[:nosuch:]]", "a\\{2", "a\\{3,2\\}",
                            "a\\{256\\}", "\\{2\\}", "\\", "ab\\", "\\1", "\\(a\\1\\)", "[[.ab.]]"}) {
        SCOPED_TRACE(bad);
        BasicPattern pattern(bad);
        EXPECT_FALSE(pattern.valid());
        EXPECT_FALSE(pattern.matches(""));
        EXPECT_FALSE(pattern.matches("a"));
    }
    // Counted repeats multiply; a program past the bound is refused rather than built.
    EXPECT_FALSE(BasicPattern("\\(\\(a\\{0,30\\}\\)\\{0,30\\}\\)\\{0,30\\}").valid());
    EXPECT_TRUE(BasicPattern("\\(a\\{0,30\\}\\)\\{0,30\\}").valid());
}

TEST(BasicPattern, CostGrowsLinearlyWithTheText)
{
    const std::string text(20000, 'a');
    // The last two need back-references: they are tried in turn until the step budget runs out.
    for (const char* hard :
         {".*.*.*.*.*.*.*.*x", "\\(a*\\)*b", "\\(\\(a*\\)*\\)*\\(a*\\)*b", "\\(a\\{0,30\\}\\)\\{0,30\\}b",
          "\\(a*\\)*\\1b", "\\(a*\\)\\(a*\\)\\(a*\\)\\(a*\\)\\1\\2\\3\\4b"}) {
        SCOPED_TRACE(hard);
        BasicPattern pattern(hard);
        ASSERT_TRUE(pattern.valid());
        const auto start = ThreadCpuClock::now();
        EXPECT_FALSE(pattern.matches(text));
        EXPECT_LT(ThreadCpuClock::now() - start, std::chrono::seconds(5));
    }
    EXPECT_TRUE(BasicPattern("a*").matches(text));
}

// With back-references the search is held to the text's length times the program's size, counting
// every character a back-reference compares; when that runs out the answer says so instead of
// claiming the text does not match.
TEST(BasicPattern, BackReferenceSearchesStayWithinTheirBoundAndSayWhenTheyGiveUp)
{
    const std::string text(4096, 'a');
    std::string costly;
    for (int i = 0; i < 8; ++i)
        costly += "\\(a*\\)";
    for (int i = 0; i < 16; ++i)
        costly += "\\" + std::to_string(1 + i % 8);
    costly += "b";
    ASSERT_LE(costly.size(), 512u);
    BasicPattern pattern(costly);
    ASSERT_TRUE(pattern.valid());
    const auto start = ThreadCpuClock::now();
    EXPECT_EQ(pattern.match(text), BasicPattern::Outcome::TooCostly);
    EXPECT_LT(ThreadCpuClock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(pattern.matches(text));

    // Searches that end within the bound answer as before.
    EXPECT_EQ(BasicPattern("\\(a*\\)b\\1").match("aaba"), BasicPattern::Outcome::NoMatch);
    EXPECT_EQ(BasicPattern("\\(a*\\)b\\1").match("aabaa"), BasicPattern::Outcome::Match);

    NReflection::MString::Class();
    NCore::MessageLog log;
    EXPECT_FALSE(NReflection::MString::match(text, costly, &log));
    EXPECT_NE(log.firstError().find("too costly"), std::string::npos) << log.firstError();
    log.clear();
    EXPECT_FALSE(NReflection::MString::match("a", "\\(", &log));
    EXPECT_EQ(log.firstError(), "invalid pattern");
    log.clear();
    EXPECT_FALSE(NReflection::MString::match("a", "b", &log));
    EXPECT_TRUE(log.empty()) << "a plain mismatch is no error";
}

// Groups and repeats nest at most MaxNesting deep: a pattern nested deeper is invalid, and neither
// reading nor dropping it goes deeper than that on the stack.
TEST(BasicPattern, DeeplyNestedPatternsAreRefusedWithoutExhaustingTheStack)
{
    const int deep = 200000;
    std::string groups;
    for (int i = 0; i < deep; ++i)
        groups += "\\(";
    groups += "a";
    for (int i = 0; i < deep; ++i)
        groups += "\\)";
    EXPECT_FALSE(BasicPattern(groups).valid());
    EXPECT_FALSE(BasicPattern("a" + std::string(deep, '*')).valid());
    std::string counted = "a";
    for (int i = 0; i < deep; ++i)
        counted += "\\{1\\}";
    EXPECT_FALSE(BasicPattern(counted).valid());

    std::string nested;
    for (int i = 0; i < BasicPattern::MaxNesting / 2; ++i)
        nested += "\\(";
    nested += "a";
    for (int i = 0; i < BasicPattern::MaxNesting / 2; ++i)
        nested += "\\)";
    BasicPattern shallow(nested);
    ASSERT_TRUE(shallow.valid());
    EXPECT_TRUE(shallow.matches("A"));
    EXPECT_TRUE(BasicPattern("a**").matches("aaa"));
}
