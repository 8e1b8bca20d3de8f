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
    ZAVREK_REAL_NUMBER_PARAMETER(MFloatParameter, MFloat, Float)
};

} // namespace NProcess
