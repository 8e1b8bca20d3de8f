#pragma once

#include "Runtime/MPackage.h"

namespace NReflection {

// The decorator types, whose field names are the attribute keys, and the package record.
class PDecorator : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PDecorator)
};

} // namespace NReflection
