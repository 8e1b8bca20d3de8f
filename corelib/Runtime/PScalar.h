#pragma once

#include "Runtime/MPackage.h"

namespace NReflection {

// The scalar types: the scalar base, the core and value scalars and the list scalars.
class PScalar : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PScalar)
};

} // namespace NReflection
