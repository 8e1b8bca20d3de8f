#include "ImageUi/PImageUi.h"

#include "ImageUi/MFrameRenderer.h"
#include "ImageUi/WDrawableImageModelItemEditor.h"
#include "ImageUi/WDrawableImageObject.h"
#include "ImageUi/WImageModelItemViewer.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_PACKAGE_CLASS(PImageUi, "ZavrekImageCore")

bool PImageUi::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(WDrawableImageObject::Class());
    filer.file(WDrawableImageModelItemEditor::Class());
    filer.file(WImageModelItemViewer::Class());
    filer.file(NProcess::MFrameRenderer::Class());
    return true;
}

} // namespace NImage
