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
    return true;
}

} // namespace MediaUi
