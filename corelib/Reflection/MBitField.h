#pragma once

#include "Reflection/MScalar.h"

namespace NReflection {

// A 32-bit word whose bits have names; the text form is the names of the set bits in bit order,
// joined by ",". Each subclass supplies its names.
class MBitField : public MScalar
{
    ZAVREK_ABSTRACT_CLASS(MBitField, MScalar, ZAVREK_NO_FIELDS)
public:
    using ValueType = uint32_t;
    uint32_t getValue() const { return m_value; }
    void setValue(uint32_t value) { m_value = value; }
    void copyMembers(const MBitField& other) { m_value = other.m_value; }

    virtual const std::vector<std::string>& bitNames() const = 0;

    std::string getString() const override;
    bool setString(const std::string& text) override;
    bool empty() const override { return m_value == 0; }
    std::string toString() const override { return getString(); }
    // Words of one class with the same bits, those without a name too.
    bool hasSameValue(const MScalar& other) const override
    {
        return typeid(other) == typeid(*this) && static_cast<const MBitField&>(other).m_value == m_value;
    }
    virtual bool unsetString(const std::string& text);

    bool isBitSet(int bit) const { return bit >= 0 && bit < 32 && (m_value & (uint32_t(1) << bit)); }
    bool setBit(int bit, bool on)
    {
        if (bit < 0 || bit >= 32)
            return false;
        if (on)
            m_value |= uint32_t(1) << bit;
        else
            m_value &= ~(uint32_t(1) << bit);
        return true;
    }

protected:
    uint32_t m_value = 0;

    // The text keeps the named bits: a copy takes exactly those.
    bool copyValueInto(MScalar& copy) const override;
    // Bit number of a name (spaces trimmed, exact match), or -1.
    int bitOf(const std::string& token) const;
    bool applyNames(const std::string& text, bool on);
};

// Declares a concrete bit-field scalar with its own reflected type.
#define ZAVREK_BITFIELD_CLASS(Cls)                                                                           \
    class Cls : public MBitField                                                                             \
    {                                                                                                        \
        ZAVREK_CLASS(Cls, MBitField, ZAVREK_NO_FIELDS)                                                       \
        explicit Cls(uint32_t value) { m_value = value; }                                                    \
        static Shared Create(uint32_t value)                                                                 \
        {                                                                                                    \
            auto object = std::make_shared<Cls>(value);                                                      \
            object->setIsShared(true);                                                                       \
            return object;                                                                                   \
        }                                                                                                    \
        const std::vector<std::string>& bitNames() const override { return Names(); }                        \
        static const std::vector<std::string>& Names();                                                      \
    };

// The object-bit word of every reflected object as a field value.
ZAVREK_BITFIELD_CLASS(MObjectBitField)
// The flag word of a field definition.
ZAVREK_BITFIELD_CLASS(MFieldBits)
// The type bits of a type record.
ZAVREK_BITFIELD_CLASS(MTypeBitField)

enum MFieldBitsEnum {
    FIELD_TRANSACTIONABLE = 0,
    FIELD_NOTIFY_OWNER = 1,
    FIELD_NOTIFY_OBSERVERS = 2,
    FIELD_SERIALIZABLE = 3,
    FIELD_TRANSLATABLE = 4,
    FIELD_INTERNAL = 5,
    FIELD_COPYABLE = 6,
};

enum MTypeBitFieldEnum {
    TYPE_TRANSACTIONABLE = 0,
    TYPE_NOTIFY_OWNER = 1,
    TYPE_NOTIFY_OBSERVERS = 2,
    TYPE_SERIALIZABLE = 3,
    TYPE_ISABSTRACT = 4,
    TYPE_TRANSLATABLE = 5,
};

} // namespace NReflection
