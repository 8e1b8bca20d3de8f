/*
 * Registers a sequence type labelled "Controls" that accepts "MImageFilter" operations and carries
 * neither the required nor the constant constraint.
 */
#include "ImageModel/MImageFilterOperationSequence.h"

#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MImageFilterOperationSequence, "MOperationSequence", ZAVREK_NO_FIELDS,
                    MImageOperationSequence::decorateSequenceType(type, "MImageFilter", false, "Controls");)

} // namespace NImage
