#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace NCore {

// A POSIX basic regular expression, matched against whole texts ignoring ASCII case, at a bounded cost.
// Without back-references the matcher runs every alternative in step instead of backtracking, so its
// cost is the text length times the compiled pattern's size, whatever the pattern. Back-references need
// the alternatives tried in turn; that search stops after StepBudget steps and then answers no match,
// so no pattern a user types can make matching run away.
//
// The syntax: "." any character; "[...]" a bracket expression with ranges, "^" negation and the
// classes "[:alpha:]" and kin (a backslash is an ordinary character inside); "*" repeats what precedes
// it (literal at the start of the expression or of a group); "\(" and "\)" group; "\{m\}", "\{m,\}"
// and "\{m,n\}" count repeats (at most 255); "\1" to "\9" repeat the text of a closed group; "^" and
// "$" anchor at the start and end of the expression or group; a backslash before any other character
// takes it literally. A pattern that does not parse or would compile to more than MaxProgram steps is
// invalid and matches nothing.
class BasicPattern
{
public:
    static constexpr std::size_t MaxProgram = 4096;
    static constexpr std::size_t StepBudget = 500000;

    explicit BasicPattern(const std::string& pattern);

    bool valid() const { return m_valid; }
    bool matches(const std::string& text) const;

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
    bool matchByTrying(const std::string& text) const;

    std::vector<Instruction> m_program;
    std::vector<std::bitset<256>> m_sets;
    uint32_t m_registers = 0;
    bool m_backrefs = false;
    bool m_valid = false;
};

} // namespace NCore
