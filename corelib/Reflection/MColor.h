#pragma once

#include "Core/ValueTypes.h"
#include "Reflection/MScalar.h"

namespace NReflection {

// A colour of four channels (red, green, blue, alpha) on the 0 to 255 scale. Its text keeps one decimal per
// channel ("0.0,0.0,0.0,255.0"), which is all an 8-bit channel needs.
class MColor : public MScalar
{
    ZAVREK_CLASS(MColor, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MColor, NCore::RGBColor)

    // The value a new object has, overwritten by what the text gives (as setString reads it).
    explicit MColor(const std::string& text) { parseColor(text, m_value); }
    std::string getString() const override { return formatColor(m_value); }
    // Starts from the value of a new object and lets the text overwrite the components it gives; a
    // component whose token is missing or is no number keeps its start value. Answers false only for a
    // malformed escape, keeping the components read before it.
    bool setString(const std::string& text) override;
    bool setStringIfValid(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }

    static std::string formatColor(const NCore::RGBColor& value);
    // Overwrites the components the text gives and leaves the others as they were.
    static bool parseColor(const std::string& text, NCore::RGBColor& value, bool* converted = nullptr);
};

} // namespace NReflection
