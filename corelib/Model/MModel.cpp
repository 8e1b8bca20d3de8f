#include "Model/MModel.h"

#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MModel, "MModelEntity", ZAVREK_NO_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MModelVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MModelCollection)

} // namespace NModel
