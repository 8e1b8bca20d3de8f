#pragma once

#include "Reflection/MScalar.h"

#include <set>

namespace NCore {
class MessageLog;
}

namespace NReflection {

// The text scalar. Texts are byte strings; every text function works byte by byte.
class MString : public MScalar
{
    ZAVREK_CLASS(MString, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MString, std::string)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    std::string getString() const override { return m_value; }
    bool setString(const std::string& text) override
    {
        setValue(text);
        return true;
    }
    // Every text is a text; nothing has to be kept aside.
    bool setStringIfValid(const std::string& text) override { return setString(text); }
    bool empty() const override { return m_value.empty(); }
    std::string toString() const override { return m_value; }
    bool contains(const std::string& text) const { return m_value.find(text) != std::string::npos; }

    // ASCII-only case mapping, so results never depend on the process locale.
    static std::string lower(const std::string& text);
    static std::string upper(const std::string& text);
    static void join(const std::vector<std::string>& parts, const std::string& separator,
                     std::string& output);
    static void split(const std::string& text, const std::string& separators,
                      std::vector<std::string>& output, bool trimPieces);
    static void trim(std::string& text);
    static std::set<char> toCharSet(const std::string& text);
    static void escape(const std::string& text, const std::set<char>& chars, const std::string& escapeText,
                       std::string& output);
    static std::string escape(const std::string& text, const std::set<char>& chars,
                              const std::string& escapeText);
    static std::string escape(const std::string& text, const std::string& chars,
                              const std::string& escapeText);
    static void unescape(const std::string& text, const std::set<char>& chars, char escapeChar,
                         std::string& output);
    static void unescape(const std::string& text, const std::string& chars, char escapeChar,
                         std::string& output);
    static std::string unescape(const std::string& text, const std::string& chars, char escapeChar);
    static std::string replace(const std::string& text, const std::string& search,
                               const std::string& replacement);
    // Whole-text match against a POSIX basic pattern, ignoring case. An invalid pattern, a text or
    // pattern too long to match at a bounded cost, or a match that would cost more than that bound
    // answers false with the reason in the log; a plain mismatch answers false and logs nothing.
    static bool match(const std::string& text, const std::string& pattern, NCore::MessageLog* log = nullptr);
};

} // namespace NReflection
