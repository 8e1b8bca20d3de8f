#include "Reflection/MItemDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MItemDecorator, "MObjectDecorator", MItemDecorator_FIELDS,
                    MItemConstraintDecorator::Class();
                    MItemUIDecorator::Class();)
ZAVREK_DEFINE_CONTAINER_CLASS(MItemDecoratorCollection)

} // namespace NReflection
