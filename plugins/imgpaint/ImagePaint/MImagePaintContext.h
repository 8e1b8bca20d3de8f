#pragma once

#include "Process/MOperationContext.h"

namespace NProcess {

// The operation context of paint tasks as a type of its own; it adds nothing to the operation context.
class MImagePaintContext : public MOperationContext
{
    ZAVREK_CLASS(MImagePaintContext, MOperationContext, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
