#include "ModelUi/PModelUi.h"

#include "ModelUi/WDocumentAssemblyHeader.h"
#include "ModelUi/WDocumentAssemblyItem.h"
#include "ModelUi/WDocumentComposition.h"
#include "ModelUi/WDrawableModelItemWidget.h"
#include "ModelUi/WModelWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ModelUi {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PModelUi, "ZavrekCoreUi")

// The widget types of projects and documents, in the order in which the association searches meet them.
bool PModelUi::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(WModelWidget::Class());
    filer.file(WDocumentComposition::Class());
    filer.file(WDocumentAssemblyItem::Class());
    filer.file(WDocumentAssemblyHeader::Class());
    filer.file(WDrawableModelItemWidget::Class());
    return true;
}

} // namespace ModelUi
