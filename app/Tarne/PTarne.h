#pragma once

#include "Runtime/MPackage.h"

namespace NTarne {

// The package of the image editor's application: its application, project, libraries and composition
// types and the descriptors of its two windows. Start-up defines it last, once the plug-ins that its project
// names have defined theirs.
class PTarne : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PTarne)
};

} // namespace NTarne
