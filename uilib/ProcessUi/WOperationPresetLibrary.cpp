/*
 * Presents a preset library as a list. The container is not the library itself but the children of
 * its root folder, reached step by step from the data object.
 */
#include "ProcessUi/WOperationPresetLibrary.h"

#include "Model/MOperationPresetLibrary.h"
#include "ProcessUi/UiOperationPresetLibrary.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WOperationPresetLibrary, "WListWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MOperationPresetLibrary::Class());)

CoreUi::UiContainerWidget* WOperationPresetLibrary::newUiContainerWidget()
{
    return new UiOperationPresetLibrary();
}

std::shared_ptr<NProcess::MOperationPresetLibrary> WOperationPresetLibrary::getPresetLibrary()
{
    return NProcess::MOperationPresetLibrary::Cast(getDataObject());
}

std::shared_ptr<IContainer> WOperationPresetLibrary::getContainer()
{
    auto library = getPresetLibrary();
    auto root = library ? library->getOperationPresets() : nullptr;
    // A missing library, a missing root and children that are not an IContainer all give null, so
    // callers must handle having no container.
    return root ? std::dynamic_pointer_cast<IContainer>(root->getChildren()) : nullptr;
}

} // namespace ProcessUi
