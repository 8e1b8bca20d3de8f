/*
 * Turns numbers into text and back with std::to_chars and std::from_chars, which never consult the
 * locale, and cuts quoted, escaped lists into tokens. The public number functions are thin fronts
 * over a few helpers, mostly templates shared by the types. A parse stores into the caller's value
 * only once nothing can fail any more, so a refused text leaves it untouched. The list readers cut
 * the whole text first and then convert token by token. Nothing is remembered between calls.
 */
#include "Core/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace NCore {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

template <class I> bool parseSigned(const std::string& text, I& value)
{
    static_assert(std::is_signed<I>::value, "signed integers only");
    std::size_t pos = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        pos = 1;
    }
    // Empty text and a lone sign end here, having no digits.
    if (pos >= text.size())
        return false;
    for (std::size_t i = pos; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    // The magnitude is read unsigned so that the smallest value, whose magnitude exceeds the largest,
    // still converts.
    uint64_t magnitude = 0;
    // With only digits left, this can fail only when the magnitude exceeds 64 bits.
    auto result = std::from_chars(text.data() + pos, text.data() + text.size(), magnitude);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    const uint64_t largest = static_cast<uint64_t>(std::numeric_limits<I>::max());
    if (negative) {
        if (magnitude > largest + 1)
            return false;
        // For int32_t, "-2147483648" has magnitude 2147483648, which is largest + 1, and takes the
        // minimum directly. In 64 bits the negation in the other branch would overflow for that
        // one value.
        value = magnitude == largest + 1 ? std::numeric_limits<I>::min()
                                         : static_cast<I>(-static_cast<int64_t>(magnitude));
    } else {
        if (magnitude > largest)
            return false;
        value = static_cast<I>(magnitude);
    }
    return true;
}

// A precision of 0 or less selects the to_chars overload that finds the shortest text reading back
// as the same value; a positive one asks for that many significant digits.
template <class F> std::string formatGeneral(F value, int precision)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Ample for 17 digits: sign, digits, point and an exponent such as "e-308" come to 24
    // characters.
    char buffer[64];
    auto result =
        precision > 0
            ? std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, precision)
            : std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

// Whether a plain decimal number (digits, an optional fraction and an optional exponent) lies below one
// in magnitude, read from the place of its first significant digit and its exponent; both may be far
// beyond any floating-point range.
bool belowOne(std::string_view number)
{
    std::size_t i = 0;
    // The power of ten of the first significant digit: 2 for "123.4", 0 for "1.5", -2 for "0.05".
    int64_t place = 0;
    bool significant = false;
    for (; i < number.size() && isDigit(number[i]); ++i) {
        if (significant)
            ++place;
        else if (number[i] != '0')
            significant = true;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && isDigit(number[i]); ++i) {
            if (significant)
                continue;
            // Zeros after the point count too, up to and including the first significant digit.
            --place;
            if (number[i] != '0')
                significant = true;
        }
    }
    // All digits are zero, so no exponent can lift the number to one.
    if (!significant)
        return true;
    int64_t exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        // Capping the exponent keeps a very long run of digits from overflowing int64_t, while the
        // cap still outweighs the place of any text of realistic length.
        constexpr int64_t Saturated = int64_t(1) << 40;
        for (; i < number.size() && isDigit(number[i]); ++i)
            exponent = std::min<int64_t>(Saturated, exponent * 10 + (number[i] - '0'));
        if (negative)
            exponent = -exponent;
    }
    // "123.4e-400" gives 2 - 400 = -398 and lies below one; "0.001e5" gives -3 + 5 = 2 and does
    // not.
    return place + exponent < 0;
}

template <class F> bool parseReal(const std::string& text, F& value)
{
    if (text.empty())
        return false;
    std::size_t pos = 0;
    bool negative = false;
    // from_chars takes no leading "+", so the sign is removed here and applied at the end. That
    // also keeps the sign of zero: "-0" reads as negative zero.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        pos = 1;
    }
    const std::string_view rest(text.data() + pos, text.size() - pos);

    const std::string_view head = rest.substr(0, 3);
    if (head == "nan" || head == "NAN") {
        const std::string_view tail = rest.substr(3);
        // "nan", "nan()" and "nan(12)" pass; "nanx" and "nan(" do not. The text in the parentheses
        // is ignored.
        if (!tail.empty() && (tail.size() < 2 || tail.front() != '(' || tail.back() != ')'))
            return false;
        const F nan = std::numeric_limits<F>::quiet_NaN();
        value = negative ? -nan : nan;
        return true;
    }
    if (rest == "inf" || rest == "INF" || rest == "infinity" || rest == "INFINITY") {
        const F inf = std::numeric_limits<F>::infinity();
        value = negative ? -inf : inf;
        return true;
    }

    const char last = text.back();
    if (last == '+' || last == '-' || last == 'e' || last == 'E')
        return false;
    // Only a plain decimal number is left; mixed-case spellings of infinity or NaN, hexadecimal forms
    // and a second sign all fail here.
    if (rest.empty() || !(isDigit(rest[0]) || rest[0] == '.'))
        return false;
    const char* begin = rest.data();
    const char* end = rest.data() + rest.size();
    F parsed = 0;
    auto result = std::from_chars(begin, end, parsed, std::chars_format::general);
    // Anything left unread refuses the text: "0x1A" stops after the "0" and "1.5 " before the
    // space. An out-of-range number is still consumed whole, so it gets past this test to the next
    // one.
    if (result.ptr != end)
        return false;
    // from_chars reports the same error for "1e400" and "1e-400" and leaves parsed unset, so
    // belowOne() has to tell them apart.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large does not convert; too small reads as zero, as the stream extraction that the stored
        // files were written against does. Which one it is follows from the text alone, at any length.
        if (!belowOne(rest))
            return false;
        parsed = 0;
    } else if (result.ec != std::errc()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

} // namespace

std::string ValueText::formatInt(int64_t value)
{
    // The longest 64-bit texts, "-9223372036854775808" and the largest unsigned value, take 20
    // characters, so the conversion cannot run out of room and its error code needs no test.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string ValueText::formatUInt(uint64_t value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

bool ValueText::parseInt32(const std::string& text, int32_t& value)
{
    return parseSigned(text, value);
}
bool ValueText::parseInt64(const std::string& text, int64_t& value)
{
    return parseSigned(text, value);
}

// 17 digits identify every double but show its rounding: 0.1 becomes "0.10000000000000001", where
// formatShortest() gives "0.1".
std::string ValueText::formatDouble(double value)
{
    return formatGeneral(value, 17);
}
std::string ValueText::formatFloat(float value)
{
    return formatGeneral(value, 9);
}
std::string ValueText::formatShortest(double value)
{
    return formatGeneral(value, 0);
}

std::string ValueText::formatFixed(double value, int decimals)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // The largest double has 309 integer digits.
    char buffer[400];
    // Beside a sign, 309 digits and the point, 89 decimals still fit. A text that outgrows the
    // buffer comes back empty, not cut short.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

bool ValueText::parseDouble(const std::string& text, double& value)
{
    return parseReal(text, value);
}
bool ValueText::parseFloat(const std::string& text, float& value)
{
    return parseReal(text, value);
}

// With a comma as separator, a,"b,c",d gives the tokens a, b,c and d. Tokens are appended, so
// whatever the vector already holds stays in front of them. A quote left open is not malformed: it
// runs to the end of the text.
bool ValueText::splitEscapedList(const std::string& text, char separator, std::vector<std::string>& tokens)
{
    if (text.empty())
        return true;
    std::string token;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Escapes are handled before quotes and separators, so they work the same inside quotes,
        // and an escaped quote does not switch quoting.
        if (c == '\\') {
            if (++i == text.size())
                return false;
            const char next = text[i];
            if (next == 'n')
                token += '\n';
            else if (next == '"' || next == separator || next == '\\')
                token += next;
            else
                return false;
        } else if (c == separator && !quoted) {
            tokens.push_back(token);
            token.clear();
        } else if (c == '"') {
            quoted = !quoted;
        } else {
            token += c;
        }
    }
    // The text after the last separator, empty when the text ends with one.
    tokens.push_back(token);
    return true;
}

namespace {

template <class V, class Parse>
bool parseList(const std::string& text, char separator, std::initializer_list<V*> components, bool* converted,
               Parse parse)
{
    std::vector<std::string> tokens;
    // A malformed text does not return at once: the tokens completed before the fault are still
    // converted below.
    const bool wellFormed = ValueText::splitEscapedList(text, separator, tokens);
    bool all = true;
    auto component = components.begin();
    // parse() stands before && so that it runs even after an earlier token failed. "1,x,3" read
    // into three numbers sets the first and third, leaves the second alone and makes converted
    // false.
    for (std::size_t i = 0; i < tokens.size() && component != components.end(); ++i, ++component)
        all = parse(tokens[i], **component) && all;
    if (converted)
        *converted = all;
    return wellFormed;
}

} // namespace

bool ValueText::parseDoubleList(const std::string& text, char separator,
                                std::initializer_list<double*> components, bool* converted)
{
    return parseList(text, separator, components, converted,
                     [](const std::string& token, double& value) { return parseDouble(token, value); });
}

bool ValueText::parseInt32List(const std::string& text, char separator,
                               std::initializer_list<int32_t*> components, bool* converted)
{
    return parseList(text, separator, components, converted,
                     [](const std::string& token, int32_t& value) { return parseInt32(token, value); });
}

} // namespace NCore
