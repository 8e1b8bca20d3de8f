/*
 * Files the types that describe other types, along with product, translation, preference and
 * serializer types, with the PReflection package. It also defines the two vector classes declared
 * in its header, which are filed here with the rest. The runtime argument is not used, and the
 * result is always true.
 */
#include "Runtime/PReflection.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MContainerValidator.h"
#include "Reflection/MContext.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MFilter.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeCollection.h"
#include "Reflection/MTypeGroup.h"
#include "Reflection/MValidator.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPreferenceManager.h"
#include "Runtime/MProduct.h"
#include "Runtime/MProductConfig.h"
#include "Runtime/MProductUpdateInfo.h"
#include "Runtime/MTranslationManager.h"
#include "Serialization/MSerializerDocument.h"

namespace NReflection {

// MFieldVector and MMethodVector have their definitions here, next to the package that files them;
// the other types filed below come from their own headers.
ZAVREK_DEFINE_CONTAINER_CLASS(MFieldVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MMethodVector)

ZAVREK_DEFINE_PACKAGE_CLASS(PReflection, "ZavrekCore")

bool PReflection::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(MField::Class());
    filer.file(MMethod::Class());
    filer.file(MType::Class());
    filer.file(MTypeName::Class());
    filer.file(MTypeBitField::Class());
    filer.file(MFilter::Class());
    // A library record has no type of its own: it answers MCompound's, which is filed under its key.
    filer.file(MCompound::Class(), "MLibrary");
    // PDecorator files MPackage too.
    filer.file(MPackage::Class());
    filer.file(MComponent::Class());
    filer.file(MProductConfig::Class());
    filer.file(MProductUpdateInfo::Class());
    filer.file(MProduct::Class());
    filer.file(MFieldGroup::Class());
    filer.file(MTypeGroup::Class());
    filer.file(MFieldCollection::Class());
    filer.file(MMethodCollection::Class());
    filer.file(MTypeCollection::Class());
    // The vectors follow their element types MField, MMethod and MType, which are filed at the
    // top.
    filer.file(MFieldVector::Class());
    filer.file(MMethodVector::Class());
    filer.file(MTypeVector::Class());
    filer.file(MValidator::Class());
    filer.file(MContainerValidator::Class());
    filer.file(MDirectory::Class());
    // The map goes ahead of the manager whose Translations field is declared with it.
    filer.file(MTranslationMap::Class());
    filer.file(MTranslationManager::Class());
    filer.file(MContext::Class());
    filer.file(MSerializerDocument::Class());
    filer.file(MPreferenceMap::Class());
    filer.file(MPreferenceManager::Class());
    return true;
}

} // namespace NReflection
