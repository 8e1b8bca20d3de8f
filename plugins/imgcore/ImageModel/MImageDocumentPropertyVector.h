#pragma once

#include "Reflection/MObjectVector.h"

namespace NImage {

// The objects an image document shows in the properties panel, one tab per item: its canvas transforms, then
// its operations. It refers to them without owning them: they keep the owner they have.
class MImageDocumentPropertyVector : public NReflection::MObjectVector
{
    ZAVREK_CLASS(MImageDocumentPropertyVector, NReflection::MObjectVector, ZAVREK_NO_FIELDS)
};

} // namespace NImage
