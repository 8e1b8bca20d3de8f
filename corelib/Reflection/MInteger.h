#pragma once

#include "Reflection/MNumber.h"

namespace NReflection {

// A signed 32-bit integer; as a key it orders by its signed value.
class MInteger : public MNumber<MInteger, int32_t>
{
    ZAVREK_CLASS(MInteger, Number, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MInteger, int32_t)
};

} // namespace NReflection
