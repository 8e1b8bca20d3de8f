#pragma once

#include "Process/MNumberParameter.h"
#include "Reflection/MInteger.h"

namespace NProcess {

using NReflection::MInteger;

#define MIntegerParameter_FIELDS(F, C) ZAVREK_NUMBER_PARAMETER_FIELDS(F, C, MInteger)

// A whole-number parameter (a count, a size in pixels, a seed) with the limits and step of its editors.
class MIntegerParameter : public MParameter
{
    ZAVREK_CLASS(MIntegerParameter, MParameter, MIntegerParameter_FIELDS)
    ZAVREK_NUMBER_PARAMETER(MIntegerParameter, MInteger, Integer)
};

} // namespace NProcess
