#include "MediaUi/PMediaUi.h"

#include "MediaUi/WMediaDocumentThumbnail.h"
#include "MediaUi/WMediaItem.h"
#include "MediaUi/WMediaLibrary.h"
#include "Reflection/ClassDefinition.h"

namespace MediaUi {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PMediaUi, "ZavrekCoreUi")

bool PMediaUi::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(WMediaDocumentThumbnail::Class());
    filer.file(WMediaItem::Class());
    filer.file(WMediaLibrary::Class());
    // The image label and the drawable surface have no descriptor type of their own: filing the plain
    // widget descriptor under their names would take that type away from the core package.
    return true;
}

} // namespace MediaUi
