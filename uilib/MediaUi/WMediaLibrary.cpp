/*
 * Supplies the media tree from the library's media-objects folder: the folder's children are the
 * top level, and the folder is also asked for the parent of an item. Without a library as data
 * object, or without that folder, both answers are null.
 */
#include "MediaUi/WMediaLibrary.h"

#include "Media/MMediaLibrary.h"
#include "MediaUi/UiMediaLibrary.h"
#include "Reflection/ClassDefinition.h"

namespace MediaUi {

using namespace NReflection;

// The association is entered in both directions, so either type can be found from the other.
ZAVREK_DEFINE_CLASS(WMediaLibrary, "WTreeWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NMedia::MMediaLibrary::Class());)

CoreUi::UiContainerWidget* WMediaLibrary::newUiContainerWidget()
{
    return new UiMediaLibrary();
}

std::shared_ptr<NMedia::MMediaLibrary> WMediaLibrary::getMediaLibrary()
{
    return NMedia::MMediaLibrary::Cast(getDataObject());
}

std::shared_ptr<IContainer> WMediaLibrary::getContainer()
{
    auto library = getMediaLibrary();
    auto folder = library ? library->getMediaObjects() : nullptr;
    return folder ? std::dynamic_pointer_cast<IContainer>(folder->getChildren()) : nullptr;
}

MObject::Shared WMediaLibrary::getParentOf(const MObject::Shared& item)
{
    auto library = getMediaLibrary();
    auto folder = library ? library->getMediaObjects() : nullptr;
    return folder ? folder->getParentDirectory(item) : nullptr;
}

} // namespace MediaUi
