#include "ImageModel/ImageCommandSupport.h"

#include "Command/MCommandVector.h"
#include "Media/CImportMedia.h"
#include "Model/MModelLibraries.h"

namespace NImage {

NModel::MDocumentComposition::Shared targetComposition(const NProcess::MRunnable& runnable)
{
    return NModel::MDocumentComposition::Cast(runnable.getTarget());
}

NModel::MModel::Shared targetModel(const NProcess::MRunnable& runnable)
{
    const auto composition = targetComposition(runnable);
    return composition ? composition->getModel() : nullptr;
}

NMedia::MMediaLibrary::Shared mediaLibraryOf(const NModel::MModel::Shared& model)
{
    if (!model)
        return nullptr;
    const auto type = NMedia::MMediaLibrary::Class();
    if (auto library = NMedia::MMediaLibrary::Cast(model->getFirstItemOfType(type)))
        return library;
    const auto libraries = model->getLibraries();
    return libraries ? NMedia::MMediaLibrary::Cast(libraries->getFirstItemOfType(type)) : nullptr;
}

std::shared_ptr<NMedia::MMediaVector> importMedia(const NProcess::MRunnable& caller,
                                                  const std::shared_ptr<NReflection::MStringList>& paths,
                                                  const std::shared_ptr<NReflection::MType>& mediaType,
                                                  const NCommand::MCommand::TaskShared& task)
{
    auto import = NMedia::CImportMedia::Create();
    import->setAddToLibraryValue(true);
    import->setTarget(mediaLibraryOf(targetModel(caller)));
    if (mediaType)
        import->setMediaType(mediaType);
    import->setFiles(paths);
    (void)import->execute(task);
    return import->getImportedMedia();
}

} // namespace NImage
