#pragma once

#include "Process/MOperationSequence.h"

namespace NImage {

// An operation sequence that takes image objects and nothing else; the type it accepts is read from its
// type's decoration, so it takes the object layers of every image plug-in.
class MImageObjectTransformOperationSequence : public NProcess::MOperationSequence
{
    ZAVREK_CLASS(MImageObjectTransformOperationSequence, NProcess::MOperationSequence, ZAVREK_NO_FIELDS)
};

} // namespace NImage
