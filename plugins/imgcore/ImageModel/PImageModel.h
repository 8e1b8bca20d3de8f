#pragma once

#include "Runtime/MPackage.h"

namespace NImage {

// The package of the image document model. Loading its component registers the plug-in's types; every
// other library reaches them afterwards by type name only.
class PImageModel : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PImageModel)
};

} // namespace NImage
