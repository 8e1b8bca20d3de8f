#pragma once

#include "ImageModel/MImageOperationSequence.h"

namespace NImage {

// The canvas sequence of an image document or assembly, whose transforms run before its other operations: it
// takes only operations of the type "MImageTransform" and the types derived from it.
class MImageTransformOperationSequence : public NProcess::MOperationSequence
{
    ZAVREK_CLASS(MImageTransformOperationSequence, NProcess::MOperationSequence, ZAVREK_NO_FIELDS)
};

} // namespace NImage
