#pragma once

#include "Core/ValueTypes.h"
#include "Reflection/MScalar.h"

namespace NReflection {

// A rectangle: x and y place it, width and height give its extent. Its text ("10,20.5,640,480") writes
// each component in the shortest form that reads back as the same double.
class MRectangle : public MScalar
{
    ZAVREK_CLASS(MRectangle, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MRectangle, NCore::Rectangle)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    // The value a new object has, overwritten by what the text gives (as setString reads it).
    explicit MRectangle(const std::string& text) { parseRectangle(text, m_value); }
    std::string getString() const override { return formatRectangle(m_value); }
    // Starts from the value of a new object and lets the text overwrite the components it gives; a
    // component whose token is missing or is no number keeps its start value. Answers false only for a
    // malformed escape, keeping the components read before it.
    bool setString(const std::string& text) override;
    bool setStringIfValid(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }

    static std::string formatRectangle(const NCore::Rectangle& value);
    // Overwrites the components the text gives and leaves the others as they were.
    static bool parseRectangle(const std::string& text, NCore::Rectangle& value, bool* converted = nullptr);
};

} // namespace NReflection
