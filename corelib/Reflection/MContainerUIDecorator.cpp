#include "Reflection/MContainerUIDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MContainerUIDecorator, "MUIDecorator", ZAVREK_NO_FIELDS)

} // namespace NReflection
