#pragma once

#include "Reflection/MObjectVector.h"

namespace NImage {

// The objects an image assembly shows in the properties panel: its one tab is the assembly's operations. It
// refers to them without owning them: they keep the owner they have.
class MImageDocumentAssemblyPropertyVector : public NReflection::MObjectVector
{
    ZAVREK_CLASS(MImageDocumentAssemblyPropertyVector, NReflection::MObjectVector, ZAVREK_NO_FIELDS)
};

} // namespace NImage
