#pragma once

#include "Runtime/MPackage.h"

namespace NImage {

// The package of the effects plug-in: the curve and channel-blur sub-operations, the effects in the groups
// of the effects library, and the save operation. The image core's packages come first (component
// "ZavrekImageCore"): the effects are offered for its image documents, and the save operation takes its
// formats from its image media; a missing one is reported to the package manager.
class PImageEffectProcess : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PImageEffectProcess)
};

} // namespace NImage
