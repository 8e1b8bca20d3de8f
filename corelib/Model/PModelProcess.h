#pragma once

#include "Runtime/MPackage.h"

namespace NProcess {

// The operation model: descriptors and libraries, presets and their library, operations and sequences
// with their containers, the composition operations, parameter definitions and the operation contexts,
// tasks and data.
class PModelProcess : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PModelProcess)
};

} // namespace NProcess
