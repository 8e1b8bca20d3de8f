#pragma once

#include "Runtime/MPackage.h"

namespace NImage {

// The package of the paint plug-in's user-interface library. The paint operations are edited with the
// system's generic parameter editors, so the library registers no type of its own: it only files its
// package under the plug-in, beside the process library's.
class PImagePaintUi : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PImagePaintUi)
};

} // namespace NImage
