#pragma once

#include "Command/MCommand.h"
#include "Reflection/MVector.h"

namespace NCommand {

using MCommandVectorBase = NReflection::MVector<MCommand>;

class MCommandVector : public MCommandVectorBase
{
    ZAVREK_CLASS(MCommandVector, MCommandVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NCommand
