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
    ZAVREK_NUMBER_PARAMETER(MLongParameter, MLong, Long)
};

} // namespace NProcess
