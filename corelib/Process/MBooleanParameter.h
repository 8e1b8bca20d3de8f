#pragma once

#include "Process/MValueParameter.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

namespace NProcess {

using NReflection::MString;

// The fields of the two on/off kinds: the default and the caption beside the check box or on the button.
#define ZAVREK_SWITCH_PARAMETER_FIELDS(F, C)                                                                 \
    F(C, ATOMIC, Default, MBoolean)                                                                          \
    F(C, SCALAR, Text, MString)

#define MBooleanParameter_FIELDS(F, C) ZAVREK_SWITCH_PARAMETER_FIELDS(F, C)

// An on/off parameter, edited as a check box captioned with its "Text".
class MBooleanParameter : public MParameter
{
    ZAVREK_CLASS(MBooleanParameter, MParameter, MBooleanParameter_FIELDS)
    ZAVREK_VALUE_PARAMETER(MBooleanParameter, MBoolean, Boolean)

public:
    static Shared Create(const std::string& name, bool defaultValue, const std::string& text);
};

namespace ParameterValue {

template <class P>
typename P::Shared createSwitch(const std::string& name, bool defaultValue, const std::string& text)
{
    auto parameter = create<P>(name, defaultValue);
    parameter->setTextValue(text);
    return parameter;
}

} // namespace ParameterValue
} // namespace NProcess
