#pragma once

#include "Process/MNumberParameter.h"
#include "Reflection/MDouble.h"

namespace NProcess {

using NReflection::MDouble;

#define MDoubleParameter_FIELDS(F, C) ZAVREK_REAL_PARAMETER_FIELDS(F, C, MDouble)

// A real parameter (an amount, a radius, an opacity) with limits, step and decimals for its editors, and
// conversions between absolute values and percentages of a reference.
class MDoubleParameter : public MParameter
{
    ZAVREK_CLASS(MDoubleParameter, MParameter, MDoubleParameter_FIELDS)
    ZAVREK_REAL_NUMBER_PARAMETER(MDoubleParameter, MDouble, Double)
};

} // namespace NProcess
