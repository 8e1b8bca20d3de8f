#pragma once

#include "Runtime/MPackage.h"

namespace ModelUi {

// The package of the widgets of projects and documents.
class PModelUi : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PModelUi)
};

} // namespace ModelUi
