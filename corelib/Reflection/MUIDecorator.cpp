/*
 * Expands the attribute table into the decorator's definitions, and asks for both value types
 * during class set-up.
 */
#include "Reflection/MUIDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MUIDecorator, "MDecorator", ZAVREK_NO_FIELDS,
                    MUIDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_CREATE, MUIDecorator) MString::Class();
                    MBoolean::Class();)

MUIDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_DEF, MUIDecorator)

} // namespace NReflection
