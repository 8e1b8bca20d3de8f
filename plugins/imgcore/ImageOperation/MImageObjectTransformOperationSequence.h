#pragma once

#include "ImageOperation/ImageOperationExport.h"
#include "Process/MOperationSequence.h"

namespace NImage {

// An operation sequence that takes image objects and nothing else; the type it accepts is read from its
// type's decoration, so it takes the object layers of every image plug-in.
class ZAVREK_IMAGE_OPERATION_EXPORT MImageObjectTransformOperationSequence
    : public NProcess::MOperationSequence
{
    ZAVREK_CLASS(MImageObjectTransformOperationSequence, NProcess::MOperationSequence, ZAVREK_NO_FIELDS)

public:
    // Defined in the library, so that the class's vtable and type information are the library's alone
    // rather than a copy in every plug-in that makes one.
    ~MImageObjectTransformOperationSequence() override;
};

} // namespace NImage
