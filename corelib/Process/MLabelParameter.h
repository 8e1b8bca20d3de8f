#pragma once

#include "Process/MValueParameter.h"
#include "Reflection/MString.h"

namespace NProcess {

using NReflection::MString;

#define MLabelParameter_FIELDS(F, C) F(C, ATOMIC, Default, MString)

// A text shown on a parameter panel.
class MLabelParameter : public MParameter
{
    ZAVREK_CLASS(MLabelParameter, MParameter, MLabelParameter_FIELDS)
    ZAVREK_VALUE_PARAMETER(MLabelParameter, MString, Label)

public:
    static Shared Create(const std::string& name, const std::string& defaultValue);
};

} // namespace NProcess
