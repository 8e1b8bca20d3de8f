/*
 * Registers the paint context type under the operation context, without fields.
 */
#include "ImagePaint/MImagePaintContext.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(MImagePaintContext, "MOperationContext", ZAVREK_NO_FIELDS)

} // namespace NProcess
