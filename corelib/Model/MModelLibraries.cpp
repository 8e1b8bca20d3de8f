/*
 * Registers the base compound for libraries, without fields of its own.
 */
#include "Model/MModelLibraries.h"

#include "Reflection/ClassDefinition.h"

namespace NModel {

ZAVREK_DEFINE_CLASS(MModelLibraries, "MCompound", ZAVREK_NO_FIELDS)

} // namespace NModel
