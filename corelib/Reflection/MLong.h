#pragma once

#include "Reflection/MNumber.h"

namespace NReflection {

// A signed 64-bit integer: bounds and defaults of long parameters, timestamps.
class MLong : public MNumber<MLong, int64_t>
{
    ZAVREK_CLASS(MLong, Number, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MLong, int64_t)
};

} // namespace NReflection
