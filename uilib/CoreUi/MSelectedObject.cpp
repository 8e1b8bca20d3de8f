/*
 * Gives the selection record and its set their reflected class definitions.
 */
#include "CoreUi/MSelectedObject.h"

#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(MSelectedObject, "MCompound", MSelectedObject_FIELDS)
ZAVREK_DEFINE_CLASS(MSelectedObjectSet, "MContainer", ZAVREK_NO_FIELDS)

} // namespace CoreUi
