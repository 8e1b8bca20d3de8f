#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

class MBoolean : public MScalar
{
    ZAVREK_CLASS(MBoolean, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MBoolean, bool)

protected:
    // Its text form gives the value back exactly.
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(*this, copy); }

public:
    std::string getString() const override { return m_value ? "1" : "0"; }
    // Accepts exactly "1", "0", "+1", "+0" and "-0"; anything else leaves false and answers false.
    bool setString(const std::string& text) override;
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }
};

} // namespace NReflection
