/*
 * Defines the plug-in's package and files the types of the image document model in it. defineTypes
 * takes each type record from the static Class() of its class and passes it to one TypeFiler bound
 * to the package object, working through sequences, media, documents and commands in a fixed
 * order. A type missing from this list is not filed by this package, and a new one has to come
 * after those it builds on.
 */
#include "ImageModel/PImageModel.h"

#include "ImageModel/CImageModelItemAddFilter.h"
#include "ImageModel/CImageModelItemAddObject.h"
#include "ImageModel/CImageModelItemAddPreset.h"
#include "ImageModel/CNewImageDocument.h"
#include "ImageModel/CNewImageDocumentFromDir.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/MImageCanvas.h"
#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageDocument.h"
#include "ImageModel/MImageDocumentAssembly.h"
#include "ImageModel/MImageDocumentAssemblyPropertyVector.h"
#include "ImageModel/MImageDocumentFrame.h"
#include "ImageModel/MImageDocumentPropertyVector.h"
#include "ImageModel/MImageFileMedia.h"
#include "ImageModel/MImageFilterOperationSequence.h"
#include "ImageModel/MImageMedia.h"
#include "ImageModel/MImageOperationSequence.h"
#include "ImageModel/MImageTransformOperationSequence.h"
#include "ImageModel/MPageFormat.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_PACKAGE_CLASS(PImageModel, "ZavrekImageCore")

// Every type sits directly under the package's root. The media type comes before the two media that derive
// from it, and the document and assembly types before the commands associated with them.
bool PImageModel::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(MPageFormat::Class());
    filer.file(MImageOperationSequence::Class());
    // This type and the next borrow decorateSequenceType from MImageOperationSequence but name
    // "MOperationSequence" as their base, so they are siblings of the type filed before them and
    // not derived from it.
    filer.file(MImageFilterOperationSequence::Class());
    filer.file(MImageTransformOperationSequence::Class());
    filer.file(MImageDocumentPropertyVector::Class());
    filer.file(MImageMedia::Class());
    filer.file(MImageFileMedia::Class());
    filer.file(MImageCanvas::Class());
    filer.file(MImageDirMedia::Class());
    filer.file(MImageDocumentFrame::Class());
    filer.file(MImageDocument::Class());
    filer.file(MImageDocumentAssembly::Class());
    filer.file(MImageDocumentAssemblyPropertyVector::Class());
    filer.file(CNewImageDocument::Class());
    filer.file(CNewImageDocumentFromFile::Class());
    filer.file(CNewImageDocumentFromDir::Class());
    // These three commands live in the namespace NProcess, yet they are filed here like the rest:
    // the filer decides which package a type goes to, not its C++ namespace.
    filer.file(NProcess::CImageModelItemAddFilter::Class());
    filer.file(NProcess::CImageModelItemAddObject::Class());
    filer.file(NProcess::CImageModelItemAddPreset::Class());
    return true;
}

} // namespace NImage
