#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "Reflection/MObjectVector.h"

namespace NImage {

// The property pages of an image object, shown as the tabs of one tab widget.
class ZAVREK_IMAGE_OPERATION_EXPORT MImageObjectProperties : public NReflection::MObjectVector
{
    ZAVREK_CLASS(MImageObjectProperties, NReflection::MObjectVector, ZAVREK_NO_FIELDS)

public:
    // Defined in the library, so that the class's vtable and type information are the library's alone
    // rather than a copy in every plug-in that makes one.
    ~MImageObjectProperties() override;
};

} // namespace NImage
