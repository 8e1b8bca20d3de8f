/*
 * Declares a text parameter mostly through macros, with the default text as its one listed field
 * and a factory that takes name and default together.
 */
#pragma once

#include "Process/MValueParameter.h"
#include "Reflection/MString.h"

namespace NProcess {

using NReflection::MString;

#define MStringParameter_FIELDS(F, C) F(C, ATOMIC, Default, MString)

// A one-line text parameter.
class MStringParameter : public MParameter
{
    ZAVREK_CLASS(MStringParameter, MParameter, MStringParameter_FIELDS)
    ZAVREK_VALUE_PARAMETER(MStringParameter, MString, String)

public:
    static Shared Create(const std::string& name, const std::string& defaultValue);
};

} // namespace NProcess
