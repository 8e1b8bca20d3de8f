#pragma once

#include "Runtime/MPackage.h"

namespace CoreUi {

// The package of the widgets of operations, presets, commands and parameters.
class PProcessUi : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PProcessUi)
};

} // namespace CoreUi
