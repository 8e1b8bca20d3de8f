#pragma once

#include "Runtime/MPackage.h"

namespace NReflection {

// The types of the undo and redo layer.
class PTransaction : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PTransaction)
};

} // namespace NReflection
