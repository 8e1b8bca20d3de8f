#include "Reflection/MItemUIDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MItemUIDecorator, "MUIDecorator", ZAVREK_NO_FIELDS)

} // namespace NReflection
