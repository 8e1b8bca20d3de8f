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
    ZAVREK_VALUE_PARAMETER(MDoubleParameter, MDouble, Double)
    ZAVREK_REAL_PARAMETER(MDoubleParameter)

public:
    static Shared Create(const std::string& name, double defaultValue, double minimum, double maximum,
                         double increment, bool isPercentile);

    // The position of the first significant decimal of a step below 1, else 1.
    static int computeDecimals(double step);
};

} // namespace NProcess
