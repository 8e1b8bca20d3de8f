#include "Reflection/MObjectDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

// The groups are created by their registered type names, so those types must exist with this one.
ZAVREK_DEFINE_CLASS(MObjectDecorator, "MDecorator", MObjectDecorator_FIELDS, MInfoDecorator::Class();
                    MUIDecorator::Class(); MConstraintDecorator::Class(); MStringObjectCollection::Class();)
ZAVREK_DEFINE_CONTAINER_CLASS(MObjectDecoratorCollection)

} // namespace NReflection
