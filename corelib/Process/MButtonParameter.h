#pragma once

#include "Process/MBooleanParameter.h"

namespace NProcess {

#define MButtonParameter_FIELDS(F, C) ZAVREK_SWITCH_PARAMETER_FIELDS(F, C)

// A push button on a parameter panel, labelled with its "Text". True means pushed and not yet handled:
// the owning operation acts on the change and sets it back to false. It is a flag, not a counter.
class MButtonParameter : public MParameter
{
    ZAVREK_CLASS(MButtonParameter, MParameter, MButtonParameter_FIELDS)
    ZAVREK_VALUE_PARAMETER(MButtonParameter, MBoolean, Button)

public:
    static Shared Create(const std::string& name, bool defaultValue, const std::string& text);
};

} // namespace NProcess
