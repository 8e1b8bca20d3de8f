#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

// A signed 32-bit integer; as a key it orders by its signed value.
class MInteger : public MScalar
{
    ZAVREK_CLASS(MInteger, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MInteger, int32_t)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    std::string getString() const override;
    // A text that is no signed 32-bit decimal number sets 0 and answers false.
    bool setString(const std::string& text) override;
    // Leaves the number as it was for such a text.
    bool setStringIfValid(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }
};

} // namespace NReflection
