#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

// A signed 64-bit integer: bounds and defaults of long parameters, timestamps.
class MLong : public MScalar
{
    ZAVREK_CLASS(MLong, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MLong, int64_t)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    std::string getString() const override;
    // A text that is no signed 64-bit decimal number sets 0 and answers false.
    bool setString(const std::string& text) override;
    // Leaves the number as it was for such a text.
    bool setStringIfValid(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }
};

} // namespace NReflection
