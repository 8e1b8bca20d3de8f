#pragma once

#include "ImageModel/MImageOperationSequence.h"

namespace NImage {

// The sequence of effects that other plug-ins give their painted objects, created there by this type's name:
// it takes only operations of the type "MImageFilter" and the types derived from it.
class MImageFilterOperationSequence : public NProcess::MOperationSequence
{
    ZAVREK_CLASS(MImageFilterOperationSequence, NProcess::MOperationSequence, ZAVREK_NO_FIELDS)
};

} // namespace NImage
