/*
 * Defines the class MProductUpdateInfo from its field list, with MEntity as parent.
 */
#include "Runtime/MProductUpdateInfo.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MProductUpdateInfo, "MEntity", MProductUpdateInfo_FIELDS)

} // namespace NReflection
