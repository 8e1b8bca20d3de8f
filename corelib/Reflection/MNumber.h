#pragma once

#include "Core/ValueText.h"
#include "Reflection/MScalar.h"

#include <cstdint>
#include <type_traits>

namespace NReflection {

// What the number scalars share: a value of V (double, float, int32_t or int64_t) whose text gives it back
// exactly, so that a saved or duplicated value is the value itself. Cls is the registered class, which
// derives from MNumber<Cls, V> and holds the value (ZAVREK_SCALAR_VALUE); the template registers no type.
template <class Cls, class V> class MNumber : public MScalar
{
    ZAVREK_UNREGISTERED_CLASS(MNumber, MScalar)

public:
    // The base, for the registered class to name in its member family.
    using Number = MNumber;

    std::string getString() const override
    {
        if constexpr (std::is_same_v<V, double>)
            return NCore::ValueText::formatDouble(self().getValue());
        else if constexpr (std::is_same_v<V, float>)
            return NCore::ValueText::formatFloat(self().getValue());
        else
            return NCore::ValueText::formatInt(self().getValue());
    }
    // A text that is no number of the kind (for the integers a signed decimal number of their width) sets 0
    // and answers false.
    bool setString(const std::string& text) override
    {
        if (parse(text, mutableSelf().getValue()))
            return true;
        mutableSelf().getValue() = 0;
        return false;
    }
    // Leaves the number as it was for such a text.
    bool setStringIfValid(const std::string& text) override { return parse(text, mutableSelf().getValue()); }
    bool empty() const override { return false; }
    std::string toString() const override { return getString(); }

protected:
    bool copyValueInto(MScalar& copy) const override { return copyExactValue(self(), copy); }

private:
    const Cls& self() const { return static_cast<const Cls&>(*this); }
    Cls& mutableSelf() { return static_cast<Cls&>(*this); }
    static bool parse(const std::string& text, V& value)
    {
        if constexpr (std::is_same_v<V, double>)
            return NCore::ValueText::parseDouble(text, value);
        else if constexpr (std::is_same_v<V, float>)
            return NCore::ValueText::parseFloat(text, value);
        else if constexpr (std::is_same_v<V, int32_t>)
            return NCore::ValueText::parseInt32(text, value);
        else
            return NCore::ValueText::parseInt64(text, value);
    }
};

} // namespace NReflection
