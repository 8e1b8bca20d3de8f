#pragma once

#include "Core/ValueTypes.h"
#include "Reflection/MScalar.h"

namespace NReflection {

// A point in the plane; also ranges and sizes. Its text ("0.5,2") writes each component in the shortest
// form that reads back as the same double.
class MPoint2D : public MScalar
{
    ZAVREK_CLASS(MPoint2D, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MPoint2D, NCore::Point2D)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    std::string getString() const override { return formatPoint2D(m_value); }
    // Starts from the value of a new object and lets the text overwrite the components it gives; a
    // component whose token is missing or is no number keeps its start value. Answers false only for a
    // malformed escape, keeping the components read before it.
    bool setString(const std::string& text) override;
    bool setStringIfValid(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }

    static std::string formatPoint2D(const NCore::Point2D& value);
    // Overwrites the components the text gives and leaves the others as they were.
    static bool parsePoint2D(const std::string& text, NCore::Point2D& value, bool* converted = nullptr);
};

} // namespace NReflection
