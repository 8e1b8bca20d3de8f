#pragma once

#include "Runtime/MPackage.h"

namespace NCore {

// The core utilities' package: it exists, named and in its component, and registers no type.
class PCore : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PCore)
};

} // namespace NCore
