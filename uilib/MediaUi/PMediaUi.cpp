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
    // The image label and the drawable surface of the image editor have no descriptor type of their own:
    // the plain widget descriptor stands in for both. It is only listed here, so that it stays the core
    // package's type in the core's group.
    filer.list(CoreUi::WWidget::Class(), "WImageLabel");
    filer.list(CoreUi::WWidget::Class(), "WDrawableSurface");
    return true;
}

} // namespace MediaUi
