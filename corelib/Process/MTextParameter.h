#pragma once

#include "Process/MValueParameter.h"
#include "Reflection/MString.h"

namespace NProcess {

using NReflection::MString;

#define MTextParameter_FIELDS(F, C) F(C, ATOMIC, Default, MString)

// A text of several lines; unlike the other text kinds it has no default test.
class MTextParameter : public MParameter
{
    ZAVREK_CLASS(MTextParameter, MParameter, MTextParameter_FIELDS)
    ZAVREK_VALUE_READ(MTextParameter, MString, Text)
    ZAVREK_VALUE_WRITE

public:
    static Shared Create(const std::string& name, const std::string& defaultValue);
};

} // namespace NProcess
