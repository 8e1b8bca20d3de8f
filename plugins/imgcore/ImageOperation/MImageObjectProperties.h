#pragma once

#include "Reflection/MObjectVector.h"

namespace NImage {

// The property pages of an image object, shown as the tabs of one tab widget.
class MImageObjectProperties : public NReflection::MObjectVector
{
    ZAVREK_CLASS(MImageObjectProperties, NReflection::MObjectVector, ZAVREK_NO_FIELDS)
};

} // namespace NImage
