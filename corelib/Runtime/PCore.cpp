/*
 * Defines the PCore package, whose defineTypes files no type and reports success.
 */
#include "Runtime/PCore.h"

#include "Reflection/ClassDefinition.h"

namespace NCore {

ZAVREK_DEFINE_PACKAGE_CLASS(PCore, "ZavrekCore")

bool PCore::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());
    return true;
}

} // namespace NCore
