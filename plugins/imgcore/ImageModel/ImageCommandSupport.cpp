#include "ImageModel/ImageCommandSupport.h"

#include "Command/MCommandVector.h"
#include "ImageModel/NotificationPause.h"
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

void listOnTarget(NCommand::MCommand& command)
{
    const auto target = command.getTarget();
    const auto commands = target ? target->getCommands() : nullptr;
    const auto self = NCommand::MCommand::Cast(command.shared_from_this());
    if (!commands || !self || commands->containsItem(self))
        return;
    // Listing a command is no change of the project: it must not mark it modified.
    NotificationPause pause(*commands);
    commands->addItem(self);
    // Storing it in the project's tree may have marked it for the undo history; what a run leaves in the
    // command (the documents it made) is no state of the project, and a step that recorded it could not be
    // undone once the command is gone.
    self->setIsTransactionable(false);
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
