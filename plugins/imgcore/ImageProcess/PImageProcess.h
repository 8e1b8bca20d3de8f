#pragma once

#include "Runtime/MPackage.h"

namespace NImage {

// The package of the image processing plug-in: the bases of every image operation, the resize and canvas
// size operations, the thumbnails, the composition and export of image documents and the layer commands.
// Loading its component registers them in three groups; every other library reaches them by type name.
class PImageProcess : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PImageProcess)
};

} // namespace NImage
