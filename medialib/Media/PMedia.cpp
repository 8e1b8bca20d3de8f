/*
 * Asks each media type and command for its class object through Class() and hands it to one filer
 * built on the package's own object. The order of the calls decides the order of filing, and
 * openGroup and closeGroup decide which group an entry lands in.
 */
#include "Media/PMedia.h"

#include "Media/CImportMedia.h"
#include "Media/MComposedMediaChannels.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "Media/MMediaContainers.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaDocumentVector.h"
#include "Media/MMediaLibrary.h"
#include "Media/MediaCommands.h"
#include "Reflection/ClassDefinition.h"

namespace NMedia {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PMedia, "ZavrekCore")

bool PMedia::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    // Every container type right after its item type.
    filer.file(MMedia::Class());
    filer.file(MMediaVector::Class());
    filer.file(MMediaCollection::Class());
    filer.file(MMediaChannel::Class());
    filer.file(MMediaFile::Class());
    filer.file(MMediaFileVector::Class());
    filer.file(MMediaDirectory::Class());
    filer.file(MMediaLibrary::Class());
    filer.file(MMediaDocument::Class());
    filer.file(NModel::MMediaDocumentVector::Class());
    filer.file(MMediaDocumentAssembly::Class());
    filer.file(NModel::MMediaComposition::Class());
    filer.file(MDocumentMediaChannel::Class());
    filer.file(MAssemblyMediaChannel::Class());

    // The library types above are filed before a group is opened; from here on an entry goes into
    // the innermost group open at that moment, so moving a line can change its group.
    filer.openGroup("Import Media");
    filer.file(CImportMedia::Class());
    filer.closeGroup();
    filer.openGroup("Create Document");
    filer.file(CCreateMediaDocument::Class());
    filer.closeGroup();
    filer.openGroup("Edit Media");
    filer.file(CRemoveMedia::Class());
    // The folder command and the image types sit in a group of the same name inside the first.
    filer.openGroup("Edit Media");
    filer.file(CCreateMediaDirectory::Class());
    filer.file(MImageInfo::Class());
    filer.file(MImage::Class());
    // The result of a filing is not looked at, so there is no path that returns false.
    return true;
}

} // namespace NMedia
