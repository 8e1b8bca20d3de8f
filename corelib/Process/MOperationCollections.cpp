/*
 * Defines the reflected classes of four typed containers, whose C++ declarations add no fields or
 * methods of their own.
 */
#include "Process/MOperationCollections.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using NReflection::MContainer;

ZAVREK_DEFINE_CONTAINER_CLASS(MOperationCollection)
ZAVREK_DEFINE_CONTAINER_CLASS(MOperationSequenceVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MOperationSequenceCollection)
ZAVREK_DEFINE_CONTAINER_CLASS(MOperationDescriptorCollection)

} // namespace NProcess
