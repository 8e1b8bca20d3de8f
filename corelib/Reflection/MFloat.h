#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

// A single-precision float, written with 9 significant digits so that it reads back as itself.
class MFloat : public MScalar
{
    ZAVREK_CLASS(MFloat, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MFloat, float)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    std::string getString() const override;
    // A text that does not read as one number sets 0 and answers false.
    bool setString(const std::string& text) override;
    // Leaves the number as it was for such a text.
    bool setStringIfValid(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }
};

} // namespace NReflection
