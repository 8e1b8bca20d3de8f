/*
 * Matches a whole text against a basic regular expression, ignoring the case of ASCII letters.
 * Parser turns the pattern into a tree of nodes and collects its character sets; Compiler flattens
 * the tree into instructions that refer to those sets by index; match() then runs the
 * instructions. Without back-references all alternatives advance together, one character at a
 * time. With them the search goes depth first under a step budget and may answer TooCostly. A
 * pattern that cannot be parsed or compiled leaves the object invalid, and it then matches
 * nothing.
 */
#include "Core/BasicPattern.h"

#include <algorithm>
#include <limits>

namespace NCore {

namespace {

// As the maximum of a repeat this is smaller than any minimum, so it has to be tested for before
// the two are compared or counted between.
constexpr int Unbounded = -1;
constexpr int MaxCount = 255;

// A piece of the parsed pattern. Sequence and Group hold their parts in order, Repeat holds
// exactly one child, and the other kinds hold none. For "\(ab\)*" the root Sequence holds a
// Repeat, that a Group, and that two Sets, which gives depths of 3, 2, 1 and 0.
struct Node
{
    enum Kind { Set, Begin, End, Sequence, Group, Backref, Repeat } kind = Sequence;
    uint32_t set = 0; // the set of Set, the group number of Group and Backref
    int min = 0;
    int max = 0;
    // How many levels of nodes this one holds: parsing, compiling and destroying go that deep.
    int depth = 0;
    std::vector<Node> children;
};

void addChild(Node& parent, Node&& child)
{
    parent.depth = std::max(parent.depth, child.depth + 1);
    parent.children.push_back(std::move(child));
}

// Tests by fixed ASCII ranges, so the locale plays no part and bytes from 0x80 up are in no class.
// An unknown name clears known, which tells it apart from a character that is merely outside the
// class.
bool inClass(const std::string& name, unsigned char c, bool& known)
{
    known = true;
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
    const bool print = c >= 0x20 && c < 0x7f;
    if (name == "alpha")
        return upper || lower;
    if (name == "digit")
        return digit;
    if (name == "alnum")
        return upper || lower || digit;
    if (name == "upper")
        return upper;
    if (name == "lower")
        return lower;
    if (name == "space")
        return c == ' ' || (c >= '\t' && c <= '\r');
    if (name == "blank")
        return c == ' ' || c == '\t';
    if (name == "punct")
        return print && c != ' ' && !upper && !lower && !digit;
    if (name == "print")
        return print;
    if (name == "graph")
        return print && c != ' ';
    if (name == "cntrl")
        return c < 0x20 || c == 0x7f;
    if (name == "xdigit")
        return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    known = false;
    return false;
}

// A recursive descent parser whose methods share the read position m_i. A false from any of them
// abandons the whole pattern, so none of them restores m_i or the half-built tree.
class Parser
{
public:
    Parser(const std::string& pattern, std::vector<std::bitset<256>>& sets) : m_p(pattern), m_sets(sets) {}

    bool parse(Node& root)
    {
        root.kind = Node::Sequence;
        return sequence(root, false) && m_i == m_p.size();
    }
    uint32_t groups() const { return m_groups; }
    bool backrefs() const { return m_backrefs; }

private:
    // Ignoring case: a letter in a set brings the other case of it.
    uint32_t addSet(std::bitset<256> set)
    {
        for (int c = 'a'; c <= 'z'; ++c)
            if (set[c] || set[c - 'a' + 'A']) {
                set[c] = true;
                set[c - 'a' + 'A'] = true;
            }
        // Sets are only appended and equal ones are not merged, so an index handed out stays
        // right: "aa" stores two sets, 0 and 1.
        m_sets.push_back(set);
        return static_cast<uint32_t>(m_sets.size() - 1);
    }
    void literal(Node& sequence, unsigned char c)
    {
        std::bitset<256> set;
        set[c] = true;
        Node node;
        node.kind = Node::Set;
        node.set = addSet(set);
        addChild(sequence, std::move(node));
    }
    // An anchor cannot be repeated, nor can nothing. A "*" in such a place is then taken
    // literally, while "\{" makes the pattern invalid.
    static bool repeatable(const Node& sequence)
    {
        return !sequence.children.empty() && sequence.children.back().kind != Node::Begin &&
               sequence.children.back().kind != Node::End;
    }
    // Wraps only the latest child, so in "ab*" the star takes "b" alone. The depth is checked here
    // because "a**" puts a Repeat inside a Repeat without opening a group, which m_nesting does
    // not count.
    static bool repeatLast(Node& sequence, int min, int max)
    {
        Node repeat;
        repeat.kind = Node::Repeat;
        repeat.min = min;
        repeat.max = max;
        addChild(repeat, std::move(sequence.children.back()));
        if (repeat.depth > BasicPattern::MaxNesting)
            return false;
        sequence.depth = std::max(sequence.depth, repeat.depth + 1);
        sequence.children.back() = std::move(repeat);
        return true;
    }

    // Parses up to the end of the pattern or, in a group, up to and including its "\)". Ending the
    // other way fails: a "\)" with no open group, or a group still open when the pattern ends.
    bool sequence(Node& out, bool inGroup)
    {
        while (m_i < m_p.size()) {
            const unsigned char c = static_cast<unsigned char>(m_p[m_i]);
            // Covers the place right after a leading "^" as well, so the star in "^*a" is an
            // ordinary character.
            const bool atStart =
                out.children.empty() || (out.children.size() == 1 && out.children[0].kind == Node::Begin);
            if (c == '\\') {
                if (m_i + 1 >= m_p.size())
                    return false;
                const unsigned char d = static_cast<unsigned char>(m_p[m_i + 1]);
                m_i += 2;
                if (d == ')')
                    return inGroup;
                if (d == '(') {
                    // Groups are parsed by recursion: their nesting is bounded before it goes deeper.
                    if (m_nesting >= BasicPattern::MaxNesting)
                        return false;
                    Node group;
                    group.kind = Node::Group;
                    // Numbers are given at the opening, so in "\(\(a\)\)" the outer group is 1 and
                    // the inner one 2.
                    group.set = ++m_groups;
                    ++m_nesting;
                    const bool closed = sequence(group, true);
                    --m_nesting;
                    if (!closed || group.depth >= BasicPattern::MaxNesting)
                        return false;
                    // Recorded only after the closing, so "\(a\1\)" is refused. Inner groups close
                    // first, which leaves this list unsorted.
                    m_closed.push_back(group.set);
                    addChild(out, std::move(group));
                } else if (d == '{') {
                    int min = 0, max = 0;
                    // The order matters: interval() moves m_i past the closing "\}" and fills min
                    // and max before repeatLast() uses them.
                    if (!repeatable(out) || !interval(min, max) || !repeatLast(out, min, max))
                        return false;
                } else if (d >= '1' && d <= '9') {
                    // Only a group closed before it can be repeated.
                    const uint32_t group = static_cast<uint32_t>(d - '0');
                    if (std::find(m_closed.begin(), m_closed.end(), group) == m_closed.end())
                        return false;
                    Node backref;
                    backref.kind = Node::Backref;
                    backref.set = group;
                    m_backrefs = true;
                    addChild(out, std::move(backref));
                } else {
                    literal(out, d);
                }
                continue;
            }
            ++m_i;
            if (c == '*' && !atStart && repeatable(out)) {
                if (!repeatLast(out, 0, Unbounded))
                    return false;
            } else if (c == '^' && out.children.empty()) {
                Node anchor;
                anchor.kind = Node::Begin;
                // Only at the start of the pattern or of a group; in "a^b" the "^" falls through
                // to a literal.
                addChild(out, std::move(anchor));
            } else if (c == '$' && (m_i == m_p.size() || (inGroup && m_p.compare(m_i, 2, "\\)") == 0))) {
                // m_i already stands behind the "$", so the test looks at what follows: in "a$b"
                // it is an ordinary character.
                Node anchor;
                anchor.kind = Node::End;
                addChild(out, std::move(anchor));
            } else if (c == '.') {
                Node any;
                any.kind = Node::Set;
                // Any byte at all, line breaks and zero included.
                any.set = addSet(std::bitset<256>().set());
                addChild(out, std::move(any));
            } else if (c == '[') {
                std::bitset<256> set;
                if (!bracket(set))
                    return false;
                Node node;
                node.kind = Node::Set;
                node.set = addSet(set);
                addChild(out, std::move(node));
            } else {
                literal(out, c);
            }
        }
        return !inGroup;
    }

    // Stops before the digit that takes the value over 255, so the int cannot overflow. It returns
    // false both for no digits and for too large a number, but m_i moves past the digits accepted
    // before it.
    bool number(int& value)
    {
        const std::size_t start = m_i;
        value = 0;
        while (m_i < m_p.size() && m_p[m_i] >= '0' && m_p[m_i] <= '9') {
            value = value * 10 + (m_p[m_i] - '0');
            if (value > MaxCount)
                return false;
            ++m_i;
        }
        return m_i > start;
    }

    // After "\{": "m\}", "m,\}" or "m,n\}".
    bool interval(int& min, int& max)
    {
        if (!number(min))
            return false;
        max = min;
        if (m_i < m_p.size() && m_p[m_i] == ',') {
            ++m_i;
            // No digits means no upper limit. A number that is too large also lands here, but is
            // still refused: in "\{1,256\}" m_i stays on the "6", where the test for "\}" fails.
            if (!number(max))
                max = Unbounded;
        }
        if (m_p.compare(m_i, 2, "\\}") != 0)
            return false;
        m_i += 2;
        return max == Unbounded || min <= max;
    }

    // One character of a bracket expression, or a collating element "[.c.]" or equivalence "[=c=]".
    bool bracketChar(unsigned char& c)
    {
        if (m_p[m_i] == '[' && m_i + 1 < m_p.size() && (m_p[m_i + 1] == '.' || m_p[m_i + 1] == '=')) {
            const std::string close{m_p[m_i + 1], ']'};
            const std::size_t end = m_p.find(close, m_i + 2);
            // Exactly one character may stand between the marks, so "[.a.]" is read as "a" and
            // "[.ab.]" is refused.
            if (end == std::string::npos || end != m_i + 3)
                return false;
            c = static_cast<unsigned char>(m_p[m_i + 2]);
            m_i = end + 2;
            return true;
        }
        c = static_cast<unsigned char>(m_p[m_i++]);
        return true;
    }

    // After "[". A backslash is an ordinary character here.
    bool bracket(std::bitset<256>& set)
    {
        bool negate = false;
        if (m_i < m_p.size() && m_p[m_i] == '^') {
            negate = true;
            ++m_i;
        }
        bool first = true;
        for (;;) {
            if (m_i >= m_p.size())
                return false;
            // A "]" in first place, also after "^", is an ordinary member: "[]a]" holds "]" and
            // "a".
            if (m_p[m_i] == ']' && !first) {
                ++m_i;
                break;
            }
            first = false;
            if (m_p.compare(m_i, 2, "[:") == 0) {
                const std::size_t end = m_p.find(":]", m_i + 2);
                if (end == std::string::npos)
                    return false;
                const std::string name = m_p.substr(m_i + 2, end - m_i - 2);
                for (int c = 0; c < 256; ++c) {
                    bool known = true;
                    // An unknown class name is noticed at the first byte tried and makes the whole
                    // pattern invalid.
                    if (inClass(name, static_cast<unsigned char>(c), known))
                        set[c] = true;
                    if (!known)
                        return false;
                }
                m_i = end + 2;
                continue;
            }
            unsigned char low = 0;
            if (!bracketChar(low))
                return false;
            // A "-" just before the closing "]" starts no range, so "[a-]" holds "a" and "-". The
            // upper end may itself be written as "[.c.]", and a range that runs backwards, such as
            // "[z-a]", is refused.
            if (m_i + 1 < m_p.size() && m_p[m_i] == '-' && m_p[m_i + 1] != ']') {
                ++m_i;
                unsigned char high = 0;
                if (!bracketChar(high) || high < low)
                    return false;
                for (int c = low; c <= high; ++c)
                    set[c] = true;
            } else {
                set[low] = true;
            }
        }
        if (negate) {
            // The other case joins before the set is turned round, so "[^a]" refuses "A" too.
            for (int c = 'a'; c <= 'z'; ++c)
                if (set[c] || set[c - 'a' + 'A']) {
                    set[c] = true;
                    set[c - 'a' + 'A'] = true;
                }
            set.flip();
        }
        return true;
    }

    const std::string& m_p;
    std::vector<std::bitset<256>>& m_sets;
    std::size_t m_i = 0;
    uint32_t m_groups = 0;
    int m_nesting = 0;
    std::vector<uint32_t> m_closed;
    bool m_backrefs = false;
};

using Instruction = BasicPattern::Instruction;

// Writes the instructions in the order in which they run. A repeated body is emitted anew for each
// copy: the copies of a group write the same two registers, so the latest round counts, while each
// unbounded loop takes a register of its own.
class Compiler
{
public:
    // Registers 2g and 2g + 1 hold the bounds of group g; loop registers follow them.
    Compiler(std::vector<Instruction>& program, uint32_t groups)
        : m_program(program), m_registers(2 * (groups + 1))
    {
    }
    uint32_t registers() const { return m_registers; }

    bool emit(const Node& node)
    {
        switch (node.kind) {
        case Node::Set:
            return push({Instruction::Char, node.set, 0});
        case Node::Begin:
            return push({Instruction::Begin, 0, 0});
        case Node::End:
            return push({Instruction::End, 0, 0});
        case Node::Sequence:
            for (const auto& child : node.children)
                if (!emit(child))
                    return false;
            return true;
        case Node::Group:
            // The two Saves enclose the body and record the positions where the group starts and
            // ends: group 1 uses registers 2 and 3.
            if (!push({Instruction::Save, 2 * node.set, 0}))
                return false;
            for (const auto& child : node.children)
                if (!emit(child))
                    return false;
            return push({Instruction::Save, 2 * node.set + 1, 0});
        case Node::Backref:
            return push({Instruction::Backref, node.set, 0});
        case Node::Repeat:
            return repeat(node);
        }
        return false;
    }
    bool finish() { return push({Instruction::Match, 0, 0}); }

private:
    uint32_t here() const { return static_cast<uint32_t>(m_program.size()); }
    bool push(const Instruction& instruction)
    {
        // Nested counts multiply, as two nested repeats of 255 ask for 65025 copies, so the size
        // is checked at every instruction and the expansion stops at the limit.
        if (m_program.size() >= BasicPattern::MaxProgram)
            return false;
        m_program.push_back(instruction);
        return true;
    }
    // The required copies come first, then either a loop or the optional copies. With both bounds
    // at 0 nothing is emitted, and the repeat matches the empty text.
    bool repeat(const Node& node)
    {
        const Node& body = node.children.front();
        for (int k = 0; k < node.min; ++k)
            if (!emit(body))
                return false;
        if (node.max == Unbounded) {
            const uint32_t loop = here();
            const uint32_t mark = m_registers++;
            // For "a*" at the start of a program this gives 0 Split to 1 or 5, 1 Mark, 2 Char, 3
            // Progress, 4 Jump to 0. The exit is unknown until the body is written, so b is filled
            // in afterwards.
            if (!push({Instruction::Split, loop + 1, 0}) || !push({Instruction::Mark, mark, 0}) ||
                !emit(body) || !push({Instruction::Progress, mark, 0}) || !push({Instruction::Jump, loop, 0}))
                return false;
            m_program[loop].b = here();
            return true;
        }
        // Each optional copy may be skipped, and skipping one skips all that follow.
        std::vector<uint32_t> skips;
        // For "a\{2,4\}" at the start of a program: Char at 0 and 1, Split at 2, Char at 3, Split
        // at 4, Char at 5. Both Splits get 6 as their way out, since here() is read again only
        // after the last copy.
        for (int k = node.min; k < node.max; ++k) {
            skips.push_back(here());
            if (!push({Instruction::Split, here() + 1, 0}) || !emit(body))
                return false;
        }
        for (uint32_t split : skips)
            m_program[split].b = here();
        return true;
    }

    std::vector<Instruction>& m_program;
    uint32_t m_registers;
};

// Folds ASCII letters only, as the character sets do, so a back-reference ignores case in the same
// way as a literal.
bool sameIgnoringCase(unsigned char a, unsigned char b)
{
    if (a >= 'A' && a <= 'Z')
        a = static_cast<unsigned char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z')
        b = static_cast<unsigned char>(b - 'A' + 'a');
    return a == b;
}

} // namespace

BasicPattern::BasicPattern(const std::string& pattern)
{
    Node root;
    Parser parser(pattern, m_sets);
    if (parser.parse(root)) {
        // The group count is needed before any code is emitted, because the loop registers start
        // behind those of the groups. registers() is read after emit() for the same reason:
        // emitting loops raises it.
        Compiler compiler(m_program, parser.groups());
        m_valid = compiler.emit(root) && compiler.finish();
        m_registers = compiler.registers();
        m_backrefs = parser.backrefs();
    }
    // Either step may have failed halfway, so what was collected up to then is thrown away.
    if (!m_valid) {
        m_program.clear();
        m_sets.clear();
    }
}

BasicPattern::Outcome BasicPattern::match(const std::string& text) const
{
    if (!m_valid)
        return Outcome::NoMatch;
    if (m_backrefs)
        return matchByTrying(text);
    return matchInStep(text) ? Outcome::Match : Outcome::NoMatch;
}

// Keeps the set of instructions that could take the next character. For "a*b" and "ab" that is {2,
// 5} at the start, {2, 5} again after "a" and {6} after "b", where 6 is Match.
bool BasicPattern::matchInStep(const std::string& text) const
{
    const std::size_t size = m_program.size();
    const std::size_t length = text.size();
    std::vector<uint32_t> current, next, stack;
    current.reserve(size);
    next.reserve(size);
    // The step at which each instruction last joined a list: each joins a list at most once per step,
    // which both bounds the work and ends loops that consume nothing.
    std::vector<std::size_t> seen(size, std::numeric_limits<std::size_t>::max());

    // Adds to the list what can be reached from start without taking a character. It uses a stack
    // of its own instead of recursion, so long chains of jumps cost no call depth.
    auto follow = [&](std::vector<uint32_t>& list, uint32_t start, std::size_t position) {
        stack.push_back(start);
        while (!stack.empty()) {
            const uint32_t pc = stack.back();
            stack.pop_back();
            // The position serves as the step's mark, because each position fills just one list.
            // This needs the starting value of seen to be one that no position takes, or nothing
            // could join at 0.
            if (seen[pc] == position)
                continue;
            seen[pc] = position;
            const Instruction& step = m_program[pc];
            switch (step.kind) {
            case Instruction::Jump:
                stack.push_back(step.a);
                break;
            case Instruction::Split:
                // The order of the two branches does not affect the answer, since both are
                // followed before the next character is read.
                stack.push_back(step.b);
                stack.push_back(step.a);
                break;
            case Instruction::Begin:
                if (position == 0)
                    stack.push_back(pc + 1);
                break;
            case Instruction::End:
                if (position == length)
                    stack.push_back(pc + 1);
                break;
            // Registers are not needed here: no back-reference reads them, and the seen marks end
            // rounds that consume nothing.
            case Instruction::Save:
            case Instruction::Mark:
            case Instruction::Progress:
                stack.push_back(pc + 1);
                break;
            case Instruction::Char:
            case Instruction::Match:
            case Instruction::Backref:
                list.push_back(pc);
                break;
            }
        }
    };

    follow(current, 0, 0);
    for (std::size_t position = 0; position < length; ++position) {
        const auto c = static_cast<unsigned char>(text[position]);
        next.clear();
        for (uint32_t pc : current) {
            const Instruction& step = m_program[pc];
            // A Match reached before the end of the text is not carried over, so "a" does not
            // match "ab".
            if (step.kind == Instruction::Char && m_sets[step.a][c])
                follow(next, pc + 1, position + 1);
        }
        current.swap(next);
        if (current.empty())
            return false;
    }
    // Only now is the whole text used up. An empty text comes straight here, and "a*" accepts it
    // through the exit of its loop.
    for (uint32_t pc : current)
        if (m_program[pc].kind == Instruction::Match)
            return true;
    return false;
}

BasicPattern::Outcome BasicPattern::matchByTrying(const std::string& text) const
{
    constexpr std::size_t unset = std::numeric_limits<std::size_t>::max();
    const std::size_t length = text.size();
    // Depth first: a choice point keeps where to resume and how long the trail of register writes
    // was, so that going back restores the registers without copying them at every choice.
    struct Choice
    {
        uint32_t pc;
        std::size_t position;
        std::size_t trail;
    };
    // All registers start as unset, which is how a back-reference recognises a group that has not
    // been passed.
    std::vector<std::size_t> registers(m_registers, unset);
    std::vector<std::pair<uint32_t, std::size_t>> trail;
    std::vector<Choice> choices{{0, 0, 0}};
    // The same bound as the search in step: the text's length times the program's size.
    const std::size_t budget = StepsPerCell * (length + 1) * m_program.size();
    std::size_t steps = 0;
    while (!choices.empty()) {
        const Choice choice = choices.back();
        choices.pop_back();
        // Undone newest first, so a register written twice ends with its oldest value: after
        // unset, 0 and 3 it goes back to 0 and then to unset.
        while (trail.size() > choice.trail) {
            registers[trail.back().first] = trail.back().second;
            trail.pop_back();
        }
        uint32_t pc = choice.pc;
        std::size_t position = choice.position;
        for (bool alive = true; alive;) {
            // Counted over all attempts together, not for each one. Running out says nothing about
            // whether the text matches, hence an outcome of its own.
            if (++steps > budget)
                return Outcome::TooCostly;
            const Instruction& step = m_program[pc];
            switch (step.kind) {
            case Instruction::Char:
                // The position moves on even after a failure, which does no harm: the attempt ends
                // and the next choice brings its own position.
                alive = position < length && m_sets[step.a][static_cast<unsigned char>(text[position])];
                ++pc;
                ++position;
                break;
            case Instruction::Split:
                // The way into the repeat is tried first and the way out kept for later, so
                // repeats start with as much as they can take. For "\(a*\)\1" and "aa" the group
                // first takes both letters, which leaves none for "\1"; going back, it takes one,
                // and "\1" takes the other.
                choices.push_back({step.b, position, trail.size()});
                pc = step.a;
                break;
            case Instruction::Jump:
                pc = step.a;
                break;
            case Instruction::Begin:
                alive = position == 0;
                ++pc;
                break;
            case Instruction::End:
                alive = position == length;
                ++pc;
                break;
            case Instruction::Save:
            case Instruction::Mark:
                trail.emplace_back(step.a, registers[step.a]);
                registers[step.a] = position;
                ++pc;
                break;
            case Instruction::Progress:
                // A round that took no character would repeat forever, so this attempt ends.
                // Nothing is lost, as the Split before the round has already stored the way out.
                alive = registers[step.a] != position;
                ++pc;
                break;
            case Instruction::Backref: {
                // A group that took part in no match repeats nothing and fails.
                const std::size_t from = registers[2 * step.a], to = registers[2 * step.a + 1];
                // For "\(ab\)\1" and "abAB" the registers hold 0 and 2 when position is 2; 2 + 2
                // fits the length of 4, and "AB" equals "ab" when case is ignored. A group that
                // matched the empty text succeeds here and takes nothing.
                alive = from != unset && to != unset && to >= from && position + (to - from) <= length;
                // Every character compared is a step of its own.
                if (alive && (steps += to - from) > budget)
                    return Outcome::TooCostly;
                for (std::size_t k = 0; alive && k < to - from; ++k)
                    alive = sameIgnoringCase(static_cast<unsigned char>(text[from + k]),
                                             static_cast<unsigned char>(text[position + k]));
                if (alive)
                    position += to - from;
                ++pc;
                break;
            }
            case Instruction::Match:
                // Stopping short of the end is not a match, but a stored choice may still reach
                // it.
                if (position == length)
                    return Outcome::Match;
                alive = false;
                break;
            }
        }
    }
    return Outcome::NoMatch;
}

} // namespace NCore
