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

public:
    static constexpr const char* EffectsPackageName = "PImageEffectProcess";

    // Files the type under the key beside the effects in the group of the effects package, both looked up
    // afresh; false, filing nothing, without that package or group. Such a type stands in the type
    // collection of neither package.
    static bool fileWithEffects(const std::shared_ptr<NReflection::MType>& type, const std::string& key,
                                const std::string& group);
};

} // namespace NImage
