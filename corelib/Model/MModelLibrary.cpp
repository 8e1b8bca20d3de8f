/*
 * Registers the library base type and marks its project link as a reference.
 */
#include "Model/MModelLibrary.h"

#include "Model/MModel.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

ZAVREK_DEFINE_CLASS(MModelLibrary, "MModelEntity", MModelLibrary_FIELDS,
                    type->getFieldDef("Model")->setIsReferenceValue(true);)

} // namespace NModel
