#include "ImageUi/PImageUi.h"

#include "ImageUi/MFrameRenderer.h"
#include "ImageUi/WDrawableImageModelItemEditor.h"
#include "ImageUi/WDrawableImageObject.h"
#include "ImageUi/WImageModelItemViewer.h"
#include "Media/FrameLevels.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_PACKAGE_CLASS(PImageUi, "ZavrekImageCore")

namespace {

// Once the canvas is loaded, what is opened is shown: it is read while its canvas is made.
[[maybe_unused]] const bool openedPicturesReadAhead = [] {
    NMedia::FrameLevels::setReadAheadOnOpen(true);
    return true;
}();

} // namespace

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
