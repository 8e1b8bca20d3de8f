#include "Runtime/MComponent.h"

#include "Reflection/ClassDefinition.h"
#include "Runtime/MPackage.h"
#include "Runtime/MProduct.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MComponent, "MEntity", MComponent_FIELDS,
                    // The product owns its components; a component only points back at it.
                    type->getFieldDef("Product")->setIsReferenceValue(true);)

ZAVREK_DEFINE_CONTAINER_CLASS(MComponentCollection)

bool MComponent::initialize()
{
    MEntity::initialize();
    setPackages(MPackageVector::Create());
    return true;
}

bool MComponent::addPackage(const std::shared_ptr<MPackage>& package)
{
    if (!package)
        return true;
    if (auto packages = getPackages())
        packages->addItem(package);
    return true;
}

} // namespace NReflection
