#pragma once

#include "Runtime/MPackage.h"

namespace CoreUi {

// The package of the general widgets, dialogs, actions and selection records. Defining it also registers
// the library's icon bundle.
class PCoreUi : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PCoreUi)

public:
    // Whether the icon bundle is registered with Qt's resources.
    static bool iconBundleRegistered();
};

} // namespace CoreUi
