#include "Core/XmlEntities.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace NCore {

namespace {

// ASCII as the text holds it: each code unit of a UTF-16 or UTF-32 text as one byte, a unit beyond ASCII as
// a letter, which continues a name as any such character does; empty for a text of single bytes, which is
// read as it is.
std::string narrowed(const char* data, std::size_t size)
{
    const auto byte = [data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    std::size_t unit = 1;
    bool bigEndian = false;
    if (size >= 4 && ((byte(0) == 0 && byte(1) == 0 && byte(2) == 0xFE && byte(3) == 0xFF) ||
                      (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && byte(3) == '<'))) {
        unit = 4;
        bigEndian = true;
    } else if (size >= 4 && ((byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0) ||
                             (byte(0) == '<' && byte(1) == 0 && byte(2) == 0 && byte(3) == 0))) {
        unit = 4;
    } else if (size >= 2 && ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0 && byte(1) == '<'))) {
        unit = 2;
        bigEndian = true;
    } else if (size >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == '<' && byte(1) == 0))) {
        unit = 2;
    }
    if (unit == 1)
        return std::string();
    std::string text;
    text.reserve(size / unit);
    for (std::size_t i = 0; i + unit <= size; i += unit) {
        uint32_t value = 0;
        for (std::size_t k = 0; k < unit; ++k)
            value |= uint32_t(byte(i + k)) << (8 * (bigEndian ? unit - 1 - k : k));
        text.push_back(value < 0x80 ? static_cast<char>(value) : 'x');
    }
    return text;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Any character beyond ASCII may stand in a name: taking it so makes a name longer, never a reference
// unseen.
bool isNameCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == ':' || c == '-' || c == '.';
}

bool isPredefined(std::string_view name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// Calls found(name) for every general entity reference "&name;" of the text, in order; a character
// reference and a predefined entity are no such reference.
template <class Found> void forEachReference(std::string_view text, Found found)
{
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && isNameCharacter(text[end]))
            ++end;
        if (end == at + 1 || end >= text.size() || text[end] != ';')
            continue;
        const std::string_view name = text.substr(at + 1, end - at - 1);
        if (!isPredefined(name))
            found(name);
    }
}

class Declarations
{
public:
    explicit Declarations(std::string_view text)
    {
        static constexpr std::string_view Opening = "<!ENTITY";
        for (std::size_t at = text.find(Opening); at != std::string_view::npos;
             at = text.find(Opening, at + Opening.size())) {
            std::size_t i = at + Opening.size();
            if (i >= text.size() || !isSpace(text[i]))
                continue;
            while (i < text.size() && isSpace(text[i]))
                ++i;
            // A parameter entity expands only inside the declarations, where it can declare what the
            // reading below does not see; such names count with the limit.
            if (i < text.size() && text[i] == '%')
                continue;
            const std::size_t nameStart = i;
            while (i < text.size() && isNameCharacter(text[i]))
                ++i;
            const std::string name(text.substr(nameStart, i - nameStart));
            while (i < text.size() && isSpace(text[i]))
                ++i;
            if (name.empty() || i >= text.size())
                continue;
            std::string_view value;
            if (text[i] == '"' || text[i] == '\'') {
                const std::size_t close = text.find(text[i], i + 1);
                if (close == std::string_view::npos)
                    continue;
                value = text.substr(i + 1, close - i - 1);
            }
            // An external entity (SYSTEM or PUBLIC) is resolved by no reader here: it expands to nothing.
            // A name declared twice counts with the longer expansion of its values.
            m_values[name].push_back(value);
        }
    }

    // The characters a reference to the name expands to, at most the limit.
    uint64_t expansion(std::string_view name, int depth = 0)
    {
        const auto found = m_values.find(name);
        if (found == m_values.end())
            return XmlEntityReferenceLimit;
        auto& state = m_expansions[found->first];
        if (state.done)
            return state.length;
        // A name met again while its own value is expanded is a loop, which readers refuse; a chain of
        // declarations deeper than any drawing needs is not followed down, where a file of a million
        // declarations would run the stack out: both count with the limit.
        if (state.inProgress || depth >= MaximumDepth)
            return XmlEntityReferenceLimit;
        state.inProgress = true;
        uint64_t longest = 0;
        for (const std::string_view value : found->second) {
            uint64_t length = std::min<uint64_t>(value.size(), XmlEntityReferenceLimit);
            forEachReference(value, [&](std::string_view inner) {
                length = std::min(length + expansion(inner, depth + 1), XmlEntityReferenceLimit);
            });
            longest = std::max(longest, length);
        }
        state.inProgress = false;
        state.done = true;
        state.length = longest;
        return longest;
    }

private:
    static constexpr int MaximumDepth = 64;
    struct Expansion
    {
        bool inProgress = false;
        bool done = false;
        uint64_t length = 0;
    };
    std::map<std::string, std::vector<std::string_view>, std::less<>> m_values;
    std::map<std::string, Expansion, std::less<>> m_expansions;
};

} // namespace

uint64_t xmlEntityExpansionBound(const char* data, std::size_t size)
{
    if (!data || size == 0)
        return 0;
    // Every SVG a drawing reads comes through here: a text of single bytes is not copied.
    const std::string wide = narrowed(data, size);
    const std::string_view text = wide.empty() ? std::string_view(data, size) : std::string_view(wide);
    // Without a declaration no reference expands: a reader without the document type's own entities
    // refuses or leaves every name it does not know.
    if (text.find("<!ENTITY") == std::string_view::npos)
        return 0;
    Declarations declarations(text);
    uint64_t bound = 0;
    forEachReference(text, [&](std::string_view name) { bound += declarations.expansion(name); });
    return bound;
}

} // namespace NCore
