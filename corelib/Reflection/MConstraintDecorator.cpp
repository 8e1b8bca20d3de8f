/*
 * Defines the constraint decorator's class and its attributes by expanding the attribute list kept
 * in the header.
 */
#include "Reflection/MConstraintDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

// An attribute added to that list reaches both expansions, here and below, without an edit.
ZAVREK_DEFINE_CLASS(MConstraintDecorator, "MDecorator", ZAVREK_NO_FIELDS,
                    MConstraintDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_CREATE, MConstraintDecorator)
                        MBoolean::Class();)

MConstraintDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_DEF, MConstraintDecorator)

} // namespace NReflection
