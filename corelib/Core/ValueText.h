#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace NCore {

// Text forms of numbers and of comma-separated value lists, as the native files store them. Every
// conversion is independent of the process locale: the decimal point is always "." and no digit
// grouping is written or read, whatever a GUI toolkit did to LC_NUMERIC.
class ValueText
{
public:
    ValueText() = delete;

    static std::string formatInt(int64_t value);
    static std::string formatUInt(uint64_t value);

    // An optional "+" or "-", then decimal digits and nothing else, within the range of the type (its
    // smallest value included). Anything else answers false and leaves the value alone.
    static bool parseInt32(const std::string& text, int32_t& value);
    static bool parseInt64(const std::string& text, int64_t& value);

    // General notation with 17 (double) or 9 (float) significant digits, trailing zeros dropped, so
    // every finite value reads back as itself. Non-finite values are "nan", "-nan", "inf" and "-inf".
    static std::string formatDouble(double value);
    static std::string formatFloat(float value);
    // The shortest general-notation text that reads back as the same double.
    static std::string formatShortest(double value);
    // Fixed notation with the given number of decimals ("12.3").
    static std::string formatFixed(double value, int decimals);

    // Reads a whole text as one number: "nan" or "NAN" (optionally signed, optionally followed by a
    // parenthesised text to the end), "inf", "INF", "infinity" or "INFINITY" (optionally signed), or
    // a decimal number with optional sign, fraction and exponent that uses up the whole text and does
    // not end in "+", "-", "e" or "E". No spaces are skipped. A magnitude too large for the type does
    // not convert; one too small reads as zero. On failure the value is left alone.
    static bool parseDouble(const std::string& text, double& value);
    static bool parseFloat(const std::string& text, float& value);

    // Cuts a text into tokens at the separator. A double quote switches quoting on or off and is
    // dropped (separators between quotes belong to the token); a backslash takes a following
    // backslash, separator or double quote literally and turns a following "n" into a line feed. A text
    // that ends with the separator has an empty last token; an empty text has none. A backslash before
    // any other character, or at the very end, makes the text malformed: the answer is false and the
    // tokens hold only those that were complete before it.
    static bool splitEscapedList(const std::string& text, char separator, std::vector<std::string>& tokens);

    // Gives the tokens of a list text, in order, to the components, in order: a token that does not
    // convert leaves its component as it was, tokens beyond the components are ignored and components
    // without a token keep their values. False only when the text is malformed; the tokens read before
    // the fault are kept. Whether every token given to a component converted goes to converted.
    static bool parseDoubleList(const std::string& text, char separator,
                                std::initializer_list<double*> components, bool* converted = nullptr);
    static bool parseInt32List(const std::string& text, char separator,
                               std::initializer_list<int32_t*> components, bool* converted = nullptr);
};

} // namespace NCore
