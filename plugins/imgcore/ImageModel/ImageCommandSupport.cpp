/*
 * Finds the composition, project and media library behind a command's target, imports paths into
 * that library and starts the early decode of an opened picture. The look-ups build on each other,
 * each passing a null on, so callers need to test only the last result.
 */
#include "ImageModel/ImageCommandSupport.h"

#include "Command/MCommandVector.h"
#include "ImageModel/MImageFileMedia.h"
#include "Media/CImportMedia.h"
#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/FrameLevels.h"
#include "Model/CanvasResolution.h"
#include "Model/MModelLibraries.h"
#include "Process/MWorkerThread.h"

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
    // The project's own items are searched before its libraries, so a library held by the project
    // itself wins when both exist.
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
    // The answer of execute() is dropped on purpose: callers judge the import by this list, which
    // may be null or hold fewer media than there were paths.
    return import->getImportedMedia();
}

void readPictureAhead(const NMedia::MMedia::Shared& media)
{
    if (!NMedia::FrameLevels::readsAheadOnOpen())
        return;
    const auto file = MImageFileMedia::Cast(media);
    // A file that is already open gives no info here and so is not read ahead.
    const auto info = file && !file->getIsOpen() ? file->getImageInfo() : nullptr;
    if (!info)
        return;
    const std::string path = file->getAbsolutePath();
    if (!NMedia::ImageCodecRegistry::instance().readerOf(path))
        return;
    const float scale = NModel::keptCanvasResolution(
        NModel::automaticCanvasResolution(info->getWidthValue(), info->getHeightValue()));
    // A scale of 0.5 goes on and 0.75 ends here; the negated test also ends for a NaN, which a
    // plain "scale > 0.5f" would let through.
    if (!(scale <= 0.5f))
        return;
    NMedia::FrameLevels::Request request;
    request.version = NMedia::FrameLevels::fileVersion(path);
    request.scale = scale;
    // The thread can outlast this call, so it gets copies of the weak link and the request, never
    // references to locals.
    const std::weak_ptr<NMedia::MMedia> weak = media;
    // Left running when it goes: the thread is waited for when the program ends.
    NProcess::MWorkerThread reader;
    (void)reader.start(
        [weak, request] {
            try {
                // The lock keeps the medium alive while its picture is read; if it is already
                // gone, nothing is read.
                if (const auto held = weak.lock())
                    (void)held->getFrameLevels().picture(*held, request);
            } catch (...) {
                // The canvas reads the file again and says what went wrong.
            }
        },
        "the read-ahead of an opened picture");
}

} // namespace NImage
