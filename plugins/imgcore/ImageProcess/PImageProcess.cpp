/*
 * Hands the plug-in's operation and command types to a filer bound to the package object, group by
 * group, when the package is asked to define its types. The types describe themselves in their own
 * class definitions; here they are just sorted into named groups.
 */
#include "ImageProcess/PImageProcess.h"

#include "ImageOperation/MImageFilter.h"
#include "ImageOperation/MImageObject.h"
#include "ImageOperation/MImageObjectProperties.h"
#include "ImageOperation/MImageObjectTransformOperationSequence.h"
#include "ImageOperation/MImageOperation.h"
#include "ImageOperation/MImageTransform.h"
#include "ImageOperation/MImageWavelet.h"
#include "ImageProcess/CFitToCanvas.h"
#include "ImageProcess/CMoveDownOperation.h"
#include "ImageProcess/CMoveUpOperation.h"
#include "ImageProcess/CSaveCompositionFrames.h"
#include "ImageProcess/MComposeImageDocument.h"
#include "ImageProcess/MImageThumbnail.h"
#include "ImageProcess/MMediaChannelThumbnail.h"
#include "ImageProcess/MSaveImageCompositionFrame.h"
#include "ImageProcess/OImageCanvasResize.h"
#include "ImageProcess/OImageResize.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_PACKAGE_CLASS(PImageProcess, "ZavrekImageCore")

// The image document model's package defines "MImageDocument" first, so the operations find it when their
// types associate with it.
bool PImageProcess::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());

    // Each group is closed before the next one opens, so a new type belongs between the two calls
    // of its group.
    filer.openGroup("AbstractOperations");
    filer.file(MImageOperation::Class());
    filer.file(MImageTransform::Class());
    filer.file(MImageFilter::Class());
    filer.file(MImageWavelet::Class());
    filer.file(MImageObjectProperties::Class());
    filer.file(MImageObjectTransformOperationSequence::Class());
    filer.file(MImageObject::Class());
    // One of the types that depend on the order of packages: its class definition associates it
    // with "MImageDocument" by name.
    filer.file(OImageResize::Class());
    filer.file(OImageCanvasResize::Class());
    filer.closeGroup();

    filer.openGroup("CoreOperations");
    filer.file(MImageThumbnail::Class());
    filer.file(MMediaChannelThumbnail::Class());
    filer.file(MComposeImageDocument::Class());
    filer.file(MSaveImageCompositionFrame::Class());
    filer.file(NProcess::CSaveCompositionFrames::Class());
    filer.closeGroup();

    filer.openGroup("Operation Move");
    // This group's commands live in NProcess, as CSaveCompositionFrames above does, and need the
    // qualified name inside NImage.
    filer.file(NProcess::CFitToCanvas::Class());
    filer.file(NProcess::CMoveUpOperation::Class());
    filer.file(NProcess::CMoveDownOperation::Class());
    filer.closeGroup();
    return true;
}

} // namespace NImage
