#include "Model/MModelEntity.h"

#include "Reflection/ClassDefinition.h"

namespace NModel {

// The bit is this type's own: derived model types carry it only when they set it themselves.
ZAVREK_DEFINE_CLASS(MModelEntity, "MEntity", ZAVREK_NO_FIELDS, type->setIsTranslatable(true);)

} // namespace NModel
