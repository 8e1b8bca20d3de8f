#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

// An unsigned 64-bit number: entity indexes, keys of index-keyed containers, counters.
class MIndex : public MScalar
{
    ZAVREK_CLASS(MIndex, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MIndex, uint64_t)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    // The number of a decimal text, 0 when it does not convert.
    explicit MIndex(const std::string& text) { m_value = FromString(text); }

    static std::string ToString(uint64_t value);
    // The number of a decimal text ("+7", "-1" wraps modulo 2^64); 0 when it does not convert.
    static uint64_t FromString(const std::string& text);
    static bool FromString(const std::string& text, uint64_t& value);

    std::string getString() const override { return ToString(m_value); }
    bool setString(const std::string& text) override { return FromString(text, m_value); }
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }
};

} // namespace NReflection
