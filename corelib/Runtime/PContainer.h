#pragma once

#include "Runtime/MPackage.h"

namespace NReflection {

// The generic containers over the core scalars and objects: vectors, maps, collections, sets, stacks.
class PContainer : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PContainer)
};

} // namespace NReflection
