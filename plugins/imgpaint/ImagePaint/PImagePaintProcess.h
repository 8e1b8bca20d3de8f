#pragma once

#include "Runtime/MPackage.h"

namespace NImage {

// The package of the paint plug-in: the painted-object and paint-filter bases, the brushes and pens, and
// the painted objects, masks, borders and print commands built on them. Its own types stand directly under
// its type group; the masks, the borders, the halftone filter and the particle generator join the groups
// of the effects package, which it finds by name, so the two plug-ins never link each other.
class PImagePaintProcess : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PImagePaintProcess)
};

} // namespace NImage
