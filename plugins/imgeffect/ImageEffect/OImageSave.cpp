#include "ImageEffect/OImageSave.h"

#include "Core/File.h"
#include "ImageEffect/EffectTask.h"
#include "Media/MMediaFactory.h"
#include "Process/MOperationContext.h"
#include "Reflection/MObjectFactory.h"

namespace NImage {

using NCore::File;

// The parameter needs the image media type for its filters, so initialize makes it.
ZAVREK_DEFINE_EFFECT_TYPE(OImageSave, "MImageOperation", OImageSave_PARAMETERS,
                          EffectDefinition::effect(type, "Save Image", "Save Image");)

bool OImageSave::initialize()
{
    NProcess::MRunnable::initialize();
    const auto media = NReflection::MObjectFactory::getClass("MImageMedia");
    if (!media)
        return false;
    // The image core keeps the writable formats on its file media, below the image media: the file
    // dialog would otherwise offer none.
    const auto factory = NMedia::MMediaFactory::Singleton();
    auto filters = factory->getOutputFileFilters(media);
    if (filters->getItemCount() == 0)
        if (const auto files = NReflection::MObjectFactory::getClass("MImageFileMedia"))
            filters = factory->getOutputFileFilters(files);
    setOutputFile(MFileParameter::Create("OutputFile", std::string(), filters));
    return true;
}

bool OImageSave::initializeAsCopyOf(const NReflection::MObject&)
{
    return initialize();
}

bool OImageSave::doInitialize(const TaskShared&)
{
    return true;
}

std::string OImageSave::targetPath(const std::string& stored, std::string& why)
{
    if (stored.empty()) {
        why = "no file is chosen";
        return std::string();
    }
    // A path written on another system names a drive or a network share that this one does not have.
    if (File::isForeignPath(stored)) {
        why = "\"" + stored + "\" is a path of another system";
        return std::string();
    }
    const std::string path = File::toSystemPath(stored);
    // A relative path would be written wherever the program happens to run.
    if (!File::isAbsolute(path)) {
        why = "\"" + stored + "\" is no absolute path";
        return std::string();
    }
    if (File::getFileName(path).empty()) {
        why = "\"" + stored + "\" names no file";
        return std::string();
    }
    if (!File::isDirectory(File::parentPath(path))) {
        why = "the folder of \"" + path + "\" does not exist";
        return std::string();
    }
    return path;
}

bool OImageSave::doExecute(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    if (!image)
        return true;
    if (isInterrupted(task))
        return false;
    const auto parameter = getOutputFile();
    if (!parameter)
        return failTask(task, "Cannot save image to file. The specified empty path is empty.");
    if (isPreview(task) || isPreviewWidget(task))
        return true;
    const auto context = getOperationContext(task);
    std::string why;
    const std::string path = targetPath(parameter->getAbsoluteValue(context), why);
    if (path.empty())
        return failTask(task, "Cannot save image to file: " + why + ".");
    if (!image->save(path, NMedia::Bits8)) {
        const std::string reason = image->messages().errorText();
        return failTask(task, "Cannot save image to \"" + path + "\"" +
                                  (reason.empty() ? "" : ": " + reason) + ".");
    }
    return !isInterrupted(task);
}

} // namespace NImage
