#pragma once

#include "Process/MNumberParameter.h"
#include "Reflection/MLong.h"

namespace NProcess {

using NReflection::MLong;

#define MLongParameter_FIELDS(F, C) ZAVREK_NUMBER_PARAMETER_FIELDS(F, C, MLong)

// The 64-bit twin of the integer parameter.
class MLongParameter : public MParameter
{
    ZAVREK_CLASS(MLongParameter, MParameter, MLongParameter_FIELDS)
    ZAVREK_VALUE_PARAMETER(MLongParameter, MLong, Long)

public:
    static Shared Create(const std::string& name, int64_t defaultValue, int64_t minimum, int64_t maximum,
                         int64_t increment);
};

} // namespace NProcess
