#pragma once

#include "Runtime/MPackage.h"

namespace NImage {

// The package of the image editor's user interface: the image document editor and the frame viewer, which
// the widget factory finds through the model types they are associated with.
class PImageUi : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PImageUi)
};

} // namespace NImage
