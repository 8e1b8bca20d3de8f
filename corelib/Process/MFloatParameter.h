#pragma once

#include "Process/MNumberParameter.h"
#include "Reflection/MFloat.h"

namespace NProcess {

using NReflection::MFloat;

#define MFloatParameter_FIELDS(F, C) ZAVREK_REAL_PARAMETER_FIELDS(F, C, MFloat)

// The single-precision twin of the double parameter; its conversions compute in float and convert its step
// too.
class MFloatParameter : public MParameter
{
    ZAVREK_CLASS(MFloatParameter, MParameter, MFloatParameter_FIELDS)
    ZAVREK_VALUE_PARAMETER(MFloatParameter, MFloat, Float)
    ZAVREK_REAL_PARAMETER(MFloatParameter)

public:
    static Shared Create(const std::string& name, float defaultValue, float minimum, float maximum,
                         float increment, bool isPercentile);
};

} // namespace NProcess
