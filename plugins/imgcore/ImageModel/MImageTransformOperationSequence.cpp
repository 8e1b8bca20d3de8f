/*
 * Registers the sequence type labelled "Canvas", which accepts "MImageTransform" operations and is
 * marked both required and constant.
 */
#include "ImageModel/MImageTransformOperationSequence.h"

#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MImageTransformOperationSequence, "MOperationSequence", ZAVREK_NO_FIELDS,
                    MImageOperationSequence::decorateSequenceType(type, "MImageTransform", true, "Canvas");)

} // namespace NImage
