#include "Model/MModelLibrary.h"

#include "Model/MModel.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NModel {

ZAVREK_DEFINE_CLASS(MModelLibrary, "MModelEntity", MModelLibrary_FIELDS,
                    type->getFieldDef("Model")->setIsReferenceValue(true);)
ZAVREK_DEFINE_CONTAINER_CLASS(MModelLibraryVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MModelLibraryCollection)

} // namespace NModel
