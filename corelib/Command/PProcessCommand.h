#pragma once

#include "Runtime/MPackage.h"

namespace NProcess {

// The commands that edit operations and presets, the preset library's file commands and the
// composition processes.
class PProcessCommand : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PProcessCommand)
};

} // namespace NProcess
