#pragma once

#include "Process/MParameter.h"

namespace NProcess {

#define MGroupParameter_FIELDS(F, C) F(C, SCALAR, IsExpanded, MBoolean)

// A parameter that shows the parameters of the field group of its name; it carries no value.
class MGroupParameter : public MParameter
{
    ZAVREK_CLASS(MGroupParameter, MParameter, MGroupParameter_FIELDS)
};

} // namespace NProcess
