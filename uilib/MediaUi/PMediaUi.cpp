#include "MediaUi/PMediaUi.h"

#include "CoreUi/WWidget.h"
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
    // Widgets of the image editor plug-in that have no descriptor type of their own: they are plain
    // widget descriptors, which this package then owns.
    filer.file(CoreUi::WWidget::Class(), "WImageLabel");
    filer.file(CoreUi::WWidget::Class(), "WDrawableSurface");
    return true;
}

} // namespace MediaUi
