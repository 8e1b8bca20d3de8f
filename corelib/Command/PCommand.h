#pragma once

#include "Runtime/MPackage.h"

namespace NCommand {

// The command framework: the command base, its controller, history and vectors, the delegating,
// file, generic and checkable commands and the file filters.
class PCommand : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PCommand)
};

} // namespace NCommand
