#pragma once

#include "Process/MGroupParameter.h"
#include "Process/MParameter.h"
#include "Reflection/MVector.h"

namespace NProcess {

using MParameterVectorBase = NReflection::MVector<MParameter>;

// The parameters a runnable lists; an object of another class handed in is stored as an empty entry.
class MParameterVector : public MParameterVectorBase
{
    ZAVREK_CLASS(MParameterVector, MParameterVectorBase, ZAVREK_NO_FIELDS)
};

using MGroupParameterVectorBase = NReflection::MVector<MGroupParameter>;

class MGroupParameterVector : public MGroupParameterVectorBase
{
    ZAVREK_CLASS(MGroupParameterVector, MGroupParameterVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
