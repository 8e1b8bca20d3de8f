/*
 * Holds stateless text helpers: case change, joining and splitting, trimming, escaping, replacing
 * and pattern matching. The working forms of escape and unescape take a character set and fill the
 * caller's text; the other overloads convert their arguments and forward to them. Joining and
 * splitting append to their output, while escaping and unescaping clear it first. Matching checks
 * its size limits before it compiles the pattern, and reports through the log why it could not
 * decide.
 */
#include "Reflection/MString.h"

#include "Core/BasicPattern.h"
#include "Core/MessageLog.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

// Changes only the ASCII letters, whatever the locale; other bytes, such as those of UTF-8
// sequences, pass through unchanged.
ZAVREK_DEFINE_CLASS(MString, "MScalar", ZAVREK_NO_FIELDS)

std::string MString::lower(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string MString::upper(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Appends to whatever output already holds, with no separator between that text and the first
// part.
void MString::join(const std::vector<std::string>& parts, const std::string& separator, std::string& output)
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            output += separator;
        output += parts[i];
    }
}

// Each character of separators splits on its own, and a run of them counts as one break: ",a,,b"
// split at "," gives "a" and "b".
void MString::split(const std::string& text, const std::string& separators, std::vector<std::string>& output,
                    bool trimPieces)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && separators.find(text[pos]) != std::string::npos)
            ++pos;
        if (pos >= text.size())
            break;
        std::size_t end = pos;
        while (end < text.size() && separators.find(text[end]) == std::string::npos)
            ++end;
        std::string piece = text.substr(pos, end - pos);
        if (trimPieces)
            trim(piece);
        // A piece of spaces alone is still added, as an empty text once trimmed: "a, ,b" gives
        // three pieces.
        output.push_back(std::move(piece));
        pos = end;
    }
}

// Strips spaces only; tabs and line breaks stay.
void MString::trim(std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(' ');
    // For "  abc " first is 2 and last is 4, so three characters are kept.
    text = text.substr(first, last - first + 1);
}

std::set<char> MString::toCharSet(const std::string& text)
{
    return std::set<char>(text.begin(), text.end());
}

// For unescape to restore the text, escapeText must be a single character and chars must contain
// it. The text must not be the output object, which is cleared before the text is read.
void MString::escape(const std::string& text, const std::set<char>& chars, const std::string& escapeText,
                     std::string& output)
{
    output.clear();
    output.reserve(text.size());
    for (char c : text) {
        if (chars.count(c))
            output += escapeText;
        output.push_back(c);
    }
}

std::string MString::escape(const std::string& text, const std::set<char>& chars,
                            const std::string& escapeText)
{
    std::string out;
    escape(text, chars, escapeText, out);
    return out;
}

std::string MString::escape(const std::string& text, const std::string& chars, const std::string& escapeText)
{
    return escape(text, toCharSet(chars), escapeText);
}

void MString::unescape(const std::string& text, const std::set<char>& chars, char escapeChar,
                       std::string& output)
{
    output.clear();
    output.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != escapeChar) {
            output.push_back(c);
            continue;
        }
        // An escape character at the very end has nothing to escape and is kept as it is.
        if (i + 1 >= text.size()) {
            output.push_back(c);
            break;
        }
        const char next = text[++i];
        if (chars.count(next))
            output.push_back(next);
    }
}

void MString::unescape(const std::string& text, const std::string& chars, char escapeChar,
                       std::string& output)
{
    unescape(text, toCharSet(chars), escapeChar, output);
}

std::string MString::unescape(const std::string& text, const std::string& chars, char escapeChar)
{
    std::string out;
    unescape(text, chars, escapeChar, out);
    return out;
}

std::string MString::replace(const std::string& text, const std::string& search,
                             const std::string& replacement)
{
    // An empty search would be found at the same position forever, since pos would never advance.
    if (search.empty())
        return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = text.find(search, pos);
        if (hit == std::string::npos)
            break;
        out.append(text, pos, hit - pos);
        out += replacement;
        // The search resumes after the hit, so replaced text is never searched again: "aaa" with
        // "aa" replaced by "b" gives "ba".
        pos = hit + search.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// False means either no match or no decision; only the log tells them apart.
bool MString::match(const std::string& text, const std::string& pattern, NCore::MessageLog* log)
{
    // The matcher's cost is the text length times the compiled pattern's size; both are bounded here,
    // which bounds every match a user pattern can ask for.
    constexpr std::size_t maxText = 4096, maxPattern = 512;
    if (pattern.size() > maxPattern) {
        NCore::reportError(log, "the pattern is longer than " + std::to_string(maxPattern) + " characters");
        return false;
    }
    if (text.size() > maxText) {
        NCore::reportError(log, "the text is longer than " + std::to_string(maxText) +
                                    " characters, more than a pattern is matched against");
        return false;
    }
    const NCore::BasicPattern compiled(pattern);
    if (!compiled.valid()) {
        NCore::reportError(log, "invalid pattern");
        return false;
    }
    switch (compiled.match(text)) {
    case NCore::BasicPattern::Outcome::Match:
        return true;
    case NCore::BasicPattern::Outcome::NoMatch:
        return false;
    case NCore::BasicPattern::Outcome::TooCostly:
        break;
    }
    // Reached only when the matcher gave up, since the other two outcomes have returned.
    NCore::reportError(log, "the pattern is too costly to match against this text");
    return false;
}

} // namespace NReflection
