#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

// A double. Its text carries 17 significant digits, so a saved or duplicated value is the value itself.
class MDouble : public MScalar
{
    ZAVREK_CLASS(MDouble, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MDouble, double)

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
