#include "Reflection/MEntity.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MEntity, "MCompound", MEntity_FIELDS,
                    // An entity's identity is never carried over to a duplicate.
                    type->getFieldDef("UUID")->setIsCopyable(false);)

} // namespace NReflection
