#pragma once

#include "Core/ValueTypes.h"
#include "Reflection/MScalar.h"

namespace NReflection {

// A point in space. Its text ("1,-2,3.5") writes each component in the shortest form that reads back as
// the same double.
class MPoint3D : public MScalar
{
    ZAVREK_CLASS(MPoint3D, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MPoint3D, NCore::Point3D)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    // The value a new object has, overwritten by what the text gives (as setString reads it).
    explicit MPoint3D(const std::string& text) { parsePoint3D(text, m_value); }
    std::string getString() const override { return formatPoint3D(m_value); }
    // Starts from the value of a new object and lets the text overwrite the components it gives; a
    // component whose token is missing or is no number keeps its start value. Answers false only for a
    // malformed escape, keeping the components read before it.
    bool setString(const std::string& text) override;
    bool setStringIfValid(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }

    static std::string formatPoint3D(const NCore::Point3D& value);
    // Overwrites the components the text gives and leaves the others as they were.
    static bool parsePoint3D(const std::string& text, NCore::Point3D& value, bool* converted = nullptr);
};

} // namespace NReflection
