#include "ImageProcess/MSaveImageCompositionFrame.h"

#include "Command/CommandTypeSupport.h"
#include "Core/File.h"
#include "ImageProcess/ExportFileName.h"
#include "ImageProcess/FrameFileWriter.h"
#include "ImageProcess/ImageBitDepthLabels.h"
#include "Media/MImage.h"
#include "Media/MMediaFactory.h"
#include "Media/MMediaFile.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentAssembly.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MVersion.h"

#include <exception>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;

ZAVREK_DEFINE_CLASS(MSaveImageCompositionFrame, "MCompositionOperation", MSaveImageCompositionFrame_FIELDS,
                    type->setDecoration(Attribute::InfoVersion, MVersion::Create(std::string("1.0.0")));
                    NCommand::labelType(type, "Save Composition Item", "Save Composition Item");
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));
                    NCommand::labelField(type, "OutputDir", "Output Directory");
                    NCommand::labelField(type, "OutputFormat", "Output File Format");
                    NCommand::labelField(type, "BitDepth", "Bits Per Channel");
                    NCommand::labelField(type, "NamingMethod", "Output File Names");
                    NCommand::labelField(type, "CustomName", "Custom Name");
                    NCommand::labelField(type, "SeparateDirs", "");
                    NCommand::labelField(type, "Overwrite", "Overwrite Existing Files");)

const char* const MSaveImageCompositionFrame::NamingMethods = "Custom name,From project,From media";

namespace {

std::string withSlash(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The types by name; an empty type would count as the ancestor of every type, so none is no match.
bool isOfType(const MObject::Shared& object, const char* typeName)
{
    const auto type = object ? object->getType() : nullptr;
    const auto wanted = MObjectFactory::findClass(typeName);
    return type && wanted && type->is(wanted);
}

} // namespace

bool MSaveImageCompositionFrame::initialize()
{
    MCompositionOperation::initialize();
    setOutputDir(MDirectoryParameter::Create("OutputDir", std::string()));
    const auto mediaType = MObjectFactory::Singleton()->getClass("MImageFileMedia");
    if (!mediaType)
        return false;
    setBitDepth(MStringChoiceParameter::Create("BitDepth", 0, ImageBitDepthLabels::getLabels(),
                                               std::vector<std::string>()));
    const auto factory = NMedia::MMediaFactory::Singleton();
    setOutputFile(
        MFileParameter::Create("OutputFile", std::string(), factory->getOutputFileFilters(mediaType)));
    setOutputFormat(MStringChoiceParameter::Create(
        "OutputFormat", 0, factory->getOutputMediaFileExtensions(mediaType), MStringVector::Create()));
    setNamingMethod(
        MStringChoiceParameter::Create("NamingMethod", 1, std::string(NamingMethods), std::string()));
    setCustomName(MStringParameter::Create("CustomName", std::string()));
    if (const auto custom = getCustomName())
        custom->setIsEnabledValue(false);
    setOverwrite(MBooleanParameter::Create("Overwrite", false, std::string()));
    setSeparateDirs(MBooleanParameter::Create("SeparateDirs", false, "Save to separate directories"));
    return true;
}

bool MSaveImageCompositionFrame::acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>&)
{
    return pass == 1;
}

bool MSaveImageCompositionFrame::doInitialize(const TaskShared&)
{
    return true;
}

std::string MSaveImageCompositionFrame::getMediaName(const NMedia::MMediaDocument::Shared& document,
                                                     int frame)
{
    std::string name;
    const auto sequence = document ? document->getOperationSequence() : nullptr;
    if (!sequence)
        return name;
    std::vector<std::shared_ptr<NProcess::MOperation>> layers;
    for (const char* typeName : {"OImageDirObject", "OImageFileObject"}) {
        const auto type = MObjectFactory::findClass(typeName);
        const auto found = type ? sequence->getOperationsOfType(type) : nullptr;
        for (uint64_t i = 0; found && i < found->getItemCount(); ++i)
            layers.push_back(found->getItem(i));
    }
    // The last layer that gives a name wins.
    for (const auto& layer : layers) {
        const auto media = layer ? NMedia::MMediaFile::Cast(layer->getField("Media")) : nullptr;
        if (!media)
            continue;
        if (isOfType(media, "MImageFileMedia")) {
            name = NCore::File::getFileStem(media->getFileName());
        } else if (isOfType(media, "MImageDirMedia")) {
            (void)media->open(NMedia::Media_OpenRead);
            const auto files = MStringVector::Cast(media->getField("ImageFiles"));
            if (frame >= 0 && files && uint64_t(frame) < files->getItemCount())
                if (const auto file = files->getItem(uint64_t(frame)))
                    name = NCore::File::getFileStem(file->getValue());
        }
    }
    return name;
}

std::string MSaveImageCompositionFrame::getOutputFilePath(const TaskShared& task, bool* reserved,
                                                          NCore::MessageLog* log)
{
    if (reserved)
        *reserved = false;
    const auto context = getOperationContext(task);
    if (const auto file = getOutputFile()) {
        const std::string path = file->getAbsoluteValue(context);
        if (!path.empty())
            return path;
    }
    // Only a folder the user named: a relative one would be below wherever the program happens to run.
    const auto dir = getOutputDir();
    const std::string folder = withSlash(dir ? dir->getAbsoluteValue(context) : std::string());
    if (folder.empty() || !NCore::File::isAbsolute(folder))
        return std::string();

    std::string name;
    const auto compositionFrame = getCompositionFrame(task);
    const auto methodParameter = getNamingMethod();
    const std::string method = methodParameter ? methodParameter->getValue() : std::string();
    if (compositionFrame) {
        const auto frameType = MObjectFactory::findClass("MImageDocumentFrame");
        const auto documentFrame = frameType ? compositionFrame->getFirstDocumentFrame(frameType) : nullptr;
        const uint64_t global = compositionFrame->getGlobalIndexValue();
        const auto document =
            NMedia::MMediaDocument::Cast(documentFrame ? documentFrame->getDocument() : nullptr);
        const auto assembly = document ? document->getDocumentAssembly() : nullptr;
        const uint64_t frames = document ? document->getFrameCount() : 0;
        const int local = assembly ? assembly->getDocumentFrameIndex(global)
                                   : (documentFrame ? static_cast<int>(documentFrame->getIndexValue()) : -1);
        const std::string unique =
            document ? (assembly ? assembly->getUniqueDocumentName(document) : document->getNameValue())
                     : std::string();
        const std::string numbered = ExportFileName::safeComponent(unique) +
                                     (frames > 1 ? "_" + std::to_string(int64_t(local) + 1) : "");
        if (method == "Custom name") {
            const auto custom = getCustomName();
            name = ExportFileName::safeComponent(custom ? custom->getValue() : std::string()) +
                   std::to_string(global + 1);
        } else if (method == "From project" && document) {
            name = numbered;
        } else if (method == "From media" && document) {
            const std::string media = ExportFileName::safeComponent(getMediaName(document, local));
            name = media.empty() ? numbered : media;
            const auto separate = getSeparateDirs();
            if (separate && separate->getValue(context))
                name = ExportFileName::safeComponent(unique) + "/" + name;
        }
    }
    if (name.empty())
        return std::string();

    const std::string extension = getOutputExtension(task);
    const std::string base = folder + name;
    // A format read from a project might hold anything: only a plain extension, and only a path below the
    // folder, is written.
    if (!ExportFileName::isPlainExtension(extension))
        return std::string();
    if (!ExportFileName::isInside(folder, base + extension)) {
        NCore::reportError(log, "\"" + base + extension + "\" lies outside the output folder");
        return std::string();
    }
    const std::string parent = NCore::File::parentPath(base + extension);
    // The workers of one run save into the same folder at once: whichever makes it, all of them use it.
    if (!NCore::File::ensureDir(parent, log))
        return std::string();
    const auto overwrite = getOverwrite();
    if (overwrite && overwrite->getValue(context))
        return base + extension;
    const std::string unique = NCore::File::uniqueFileName(base, extension, 1, true, log);
    if (reserved)
        *reserved = !unique.empty();
    return unique;
}

std::string MSaveImageCompositionFrame::getOutputExtension(const TaskShared& task) const
{
    const auto format = getOutputFormat();
    const std::string extension = format ? format->getValue(getOperationContext(task)) : std::string();
    return extension.empty() ? std::string(".jpg") : extension;
}

bool MSaveImageCompositionFrame::doExecute(const TaskShared& task)
{
    const auto image = MImage::Cast(getFirstOutputObject(task, MImage::Class()));
    if (!image)
        return true;
    FrameFileWriter::Frame frame;
    // Frames are numbered as the sequence strip numbers them.
    const auto compositionFrame = getCompositionFrame(task);
    frame.number = compositionFrame ? compositionFrame->getGlobalIndexValue() + 1 : 1;
    frame.label = "Frame " + std::to_string(frame.number);
    // A frame whose file cannot be made is one the run could not write; the frame itself was composed.
    const auto refuse = [&](const NCore::MessageLog& why) {
        if (m_writer) {
            m_writer->fail(frame, why);
            return true;
        }
        task->addMessages(why);
        return false;
    };
    const std::string extension = getOutputExtension(task);
    if (!ExportFileName::isPlainExtension(extension)) {
        NCore::MessageLog why;
        why.addError(SaveError);
        why.addError("\"" + extension + "\" names no image format that can be written.");
        return refuse(why);
    }
    bool reserved = false;
    std::string path;
    NCore::MessageLog why;
    try {
        path = getOutputFilePath(task, &reserved, &why);
    } catch (const std::exception&) {
        path.clear();
    }
    if (path.empty()) {
        // A path that was named but cannot be made is a save that failed, for the reason the system gave.
        NCore::MessageLog failed;
        if (why.hasErrors()) {
            failed.addError(SaveError);
            failed.append(why);
        } else {
            failed.addError(EmptyPathError);
        }
        return refuse(failed);
    }
    frame.image = image;
    frame.path = path;
    frame.reserved = reserved;
    const auto depth = getBitDepth();
    const uint64_t index = depth ? depth->getCurrentIndex(getOperationContext(task)) : 0;
    frame.depth = index == 1 ? NMedia::Bits16 : NMedia::Bits8;
    if (m_writer) {
        const auto controller = task->getController();
        return m_writer->submit(std::move(frame),
                                [&controller] { return controller && controller->interrupt(); });
    }
    NCore::MessageLog failed;
    if (FrameFileWriter::write(frame, failed))
        return true;
    task->addMessages(failed);
    return false;
}

} // namespace NImage
