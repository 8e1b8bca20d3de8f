#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace NCore {

// A POSIX basic regular expression, matched against whole texts ignoring ASCII case, at a bounded cost.
// Without back-references the matcher runs every alternative in step instead of backtracking, so its
// cost is the text length times the compiled pattern's size, whatever the pattern. Back-references need
// the alternatives tried in turn; that search is held to the same bound (every character a
// back-reference compares counts as a step) and, when it runs out, answers TooCostly instead of a
// match or a mismatch, so no pattern a user types can make matching run away or lie about the text.
//
// The syntax: "." any character; "[...]" a bracket expression with ranges, "^" negation and the
// classes "[:alpha:]" and kin (a backslash is an ordinary character inside); "*" repeats what precedes
// it (literal at the start of the expression or of a group); "\(" and "\)" group; "\{m\}", "\{m,\}"
// and "\{m,n\}" count repeats (at most 255); "\1" to "\9" repeat the text of a closed group; "^" and
// "$" anchor at the start and end of the expression or group; a backslash before any other character
// takes it literally. A pattern that does not parse, nests groups and repeats deeper than MaxNesting
// or would compile to more than MaxProgram steps is invalid and matches nothing.
class BasicPattern
{
public:
    static constexpr std::size_t MaxProgram = 4096;
    static constexpr int MaxNesting = 256;
    // Steps a search with back-references may take per character of the text and step of the program.
    static constexpr std::size_t StepsPerCell = 2;

    enum class Outcome { NoMatch, Match, TooCostly };

    explicit BasicPattern(const std::string& pattern);

    bool valid() const { return m_valid; }
    Outcome match(const std::string& text) const;
    // True only for a match; a search that gave up is no match here.
    bool matches(const std::string& text) const { return match(text) == Outcome::Match; }

    struct Instruction
    {
        // Save, Mark and Progress keep positions in registers: group bounds, and the start of a loop
        // round, so that a round which consumes nothing does not repeat.
        enum Kind : uint8_t { Char, Split, Jump, Begin, End, Save, Backref, Mark, Progress, Match } kind;
        uint32_t a = 0; // the next step of Jump, the first branch of Split, the set of Char, a register
        uint32_t b = 0; // the second branch of Split
    };

private:
    bool matchInStep(const std::string& text) const;
    Outcome matchByTrying(const std::string& text) const;

    std::vector<Instruction> m_program;
    std::vector<std::bitset<256>> m_sets;
    uint32_t m_registers = 0;
    bool m_backrefs = false;
    bool m_valid = false;
};

} // namespace NCore
