#pragma once

#include "Reflection/MScalar.h"

#include <array>

namespace NCore {
class MessageLog;
}

namespace NReflection {

// A 128-bit UUID. A nil value never reaches a reader: the first read gives it a random version-4 value,
// made under a lock so that worker threads reading it at once all see the same identity.
class MUUID : public MScalar
{
    ZAVREK_CLASS(MUUID, MScalar, ZAVREK_NO_FIELDS)

public:
    using ValueType = std::array<uint8_t, 16>;

    explicit MUUID(const ValueType& value);
    static Shared Create(const ValueType& value);
    // Parses an optional pair of braces around 32 digits, with all four dashes or none; malformed text
    // gives an empty reference and the error "invalid uuid string".
    static Shared Create(const std::string& text, NCore::MessageLog* log = nullptr);

    const ValueType& getValue() const;
    void setValue(const ValueType& value);
    void copyMembers(const MUUID& other);

    std::string getString() const override;
    bool setString(const std::string& text) override;
    bool empty() const override;
    std::string toString() const override { return getString(); }
    // A nil value is read, and so given its random value, first.
    bool hasSameValue(const MScalar& other) const override { return sameExactValue(*this, other); }

    static ValueType random();
    static std::string ToString(const ValueType& value);
    static ValueType nil() { return ValueType{}; }

    bool operator<(const MUUID& o) const { return getValue() < o.getValue(); }
    bool operator>(const MUUID& o) const { return o.getValue() < getValue(); }
    bool operator<=(const MUUID& o) const { return !(o.getValue() < getValue()); }
    bool operator>=(const MUUID& o) const { return !(getValue() < o.getValue()); }
    bool operator==(const MUUID& o) const { return getValue() == o.getValue(); }

private:
    mutable ValueType m_value{};
    mutable std::atomic<bool> m_set{false};
};

} // namespace NReflection
