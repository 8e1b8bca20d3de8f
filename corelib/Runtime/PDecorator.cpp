/*
 * Files the decorator types and the package types with the PDecorator package, in an order that
 * puts base types before derived ones. One TypeFiler serves the whole list, the runtime argument
 * is not used, and the result is always true.
 */
#include "Runtime/PDecorator.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MConstraintDecorator.h"
#include "Reflection/MContainerConstraintDecorator.h"
#include "Reflection/MContainerDecorator.h"
#include "Reflection/MContainerUIDecorator.h"
#include "Reflection/MDecorator.h"
#include "Reflection/MInfoDecorator.h"
#include "Reflection/MItemConstraintDecorator.h"
#include "Reflection/MItemDecorator.h"
#include "Reflection/MItemUIDecorator.h"
#include "Reflection/MObjectDecorator.h"
#include "Reflection/MUIDecorator.h"
#include "Runtime/MPackageDecorator.h"

namespace NReflection {

ZAVREK_DEFINE_PACKAGE_CLASS(PDecorator, "ZavrekCore")

bool PDecorator::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    // Each group decorator comes before the decorators derived from it.
    filer.file(MDecorator::Class());
    filer.file(MDecoratorVector::Class());
    // The info, UI and constraint groups come before the object, container and item decorators; a
    // new group belongs here, ahead of any decorator derived from it.
    filer.file(MInfoDecorator::Class());
    filer.file(MUIDecorator::Class());
    filer.file(MConstraintDecorator::Class());
    filer.file(MObjectDecorator::Class());
    filer.file(MObjectDecoratorCollection::Class());
    filer.file(MContainerUIDecorator::Class());
    filer.file(MContainerConstraintDecorator::Class());
    filer.file(MContainerDecorator::Class());
    filer.file(MContainerDecoratorCollection::Class());
    filer.file(MItemUIDecorator::Class());
    filer.file(MItemConstraintDecorator::Class());
    filer.file(MItemDecorator::Class());
    filer.file(MItemDecoratorCollection::Class());
    // MPackage is filed by PReflection as well, so a change to how it is filed concerns both
    // packages.
    filer.file(MPackage::Class());
    filer.file(MPackageInfo::Class());
    filer.file(MPackageUIDecorator::Class());
    filer.file(MPackageDecorator::Class());
    return true;
}

} // namespace NReflection
