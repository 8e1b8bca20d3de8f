#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

// An unsigned 64-bit size or count.
class MSize : public MScalar
{
    ZAVREK_CLASS(MSize, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MSize, uint64_t)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    std::string getString() const override;
    // Reads as an index text does ("-1" wraps to the largest value); a text that does not convert sets 0 and
    // answers false.
    bool setString(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }
};

} // namespace NReflection
