/*
 * Defines the package decorator and its two group types through the class macro, with no
 * hand-written methods here.
 */
#include "Runtime/MPackageDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MPackageInfo, "MInfoDecorator", MPackageInfo_FIELDS)
ZAVREK_DEFINE_CLASS(MPackageUIDecorator, "MUIDecorator", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MPackageDecorator, "MObjectDecorator", MPackageDecorator_FIELDS)

} // namespace NReflection
