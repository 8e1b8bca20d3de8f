#include "Reflection/MInfoDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MInfoDecorator, "MDecorator", ZAVREK_NO_FIELDS,
                    MInfoDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_CREATE, MInfoDecorator) MString::Class();)

MInfoDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_DEF, MInfoDecorator)

} // namespace NReflection
