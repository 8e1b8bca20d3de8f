#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

// The address of an object, without ownership. Its text is "0x" and the address in hexadecimal.
class MPointer : public MScalar
{
    ZAVREK_CLASS(MPointer, MScalar, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MPointer, uintptr_t)

    std::string getString() const override;
    // Reads the "0x" form back (either case); other text leaves a null address and answers false.
    bool setString(const std::string& text) override;
    bool empty() const override { return m_value == 0; }
    static uintptr_t address(const void* object) { return reinterpret_cast<uintptr_t>(object); }
    std::string toString() const override { return getString(); }
};

} // namespace NReflection
