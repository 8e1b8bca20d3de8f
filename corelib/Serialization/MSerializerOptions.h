#pragma once

#include "Reflection/MBitField.h"

namespace NReflection {

enum class SerializerBitFieldEnum { Compact = 0 };

// The option bits of a serializer; the one named bit is "compact".
class MSerializerOptions : public MBitField
{
    ZAVREK_CLASS(MSerializerOptions, MBitField, ZAVREK_NO_FIELDS)

public:
    explicit MSerializerOptions(uint32_t value) { m_value = value; }
    static Shared Create(uint32_t value);
    const std::vector<std::string>& bitNames() const override { return Names(); }
    static const std::vector<std::string>& Names();

    bool isCompact() const { return isBitSet(static_cast<int>(SerializerBitFieldEnum::Compact)); }
};

} // namespace NReflection
