#include "Model/MModelEntity.h"

#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MModelEntity, "MEntity", ZAVREK_NO_FIELDS, type->setIsTranslatable(true);)

} // namespace NModel
