#include "ImageProcess/CSaveCompositionFrames.h"

#include "Command/CommandTypeSupport.h"
#include "Command/MCommandVector.h"
#include "Core/File.h"
#include "ImageModel/CommandListing.h"
#include "ImageProcess/FrameFileWriter.h"
#include "ImageProcess/ImageBitDepthLabels.h"
#include "ImageProcess/MSaveImageCompositionFrame.h"
#include "ImageProcess/OComposeInBands.h"
#include "ImageProcess/OImageResize.h"
#include "Media/ExportHold.h"
#include "Media/MImage.h"
#include "Media/MMediaFactory.h"
#include "Media/PackedImage.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Model/MModel.h"
#include "Model/MProcessComposition.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"

namespace NProcess {

using namespace NReflection;

namespace {

struct ExportField
{
    const char* name;
    const char* typeName;
    MFieldGetter getter;
    MFieldSetter setter;
    const char* label;
    const char* description;
};

#define ZAVREK_EXPORT_FIELD(Name, Type, Label, Description)                                                  \
    ExportField                                                                                              \
    {                                                                                                        \
#Name, Type, &CSaveCompositionFrames::private_get##Name, &CSaveCompositionFrames::private_set##Name, \
            Label, Description                                                                               \
    }

void labelExportField(const std::shared_ptr<MType>& type, const char* name, const char* label,
                      const char* description)
{
    type->setFieldProperty(name, Attribute::InfoLabel, MString::Create(std::string(label)));
    type->setFieldProperty(name, Attribute::InfoDescription, MString::Create(std::string(description)));
}

// One group and its fields: a group the parent type already defines is used as it is.
void defineExportGroup(const std::shared_ptr<MType>& type, const ExportField& group,
                       std::initializer_list<ExportField> fields)
{
    const auto ancestor = type->getAncestor();
    auto fieldGroup = MFieldGroup::Cast(ancestor ? ancestor->getFieldDef(group.name) : nullptr);
    if (!fieldGroup) {
        fieldGroup = MFieldGroup::Create(group.name, group.typeName, group.getter, group.setter);
        (void)type->addFieldDef(fieldGroup);
        fieldGroup->setDecoration(Attribute::InfoLabel, MString::Create(std::string(group.label)));
        fieldGroup->setDecoration(Attribute::InfoDescription,
                                  MString::Create(std::string(group.description)));
    }
    for (const auto& field : fields) {
        const auto created =
            MObjectFactory::createField(type, field.name, field.typeName, field.getter, field.setter);
        if (created)
            (void)fieldGroup->addChildField(created);
        labelExportField(type, field.name, field.label, field.description);
    }
}

void defineExportFields(const std::shared_ptr<MType>& type)
{
    // The parameter classes are registered before a field names them, or a value written by name is refused.
    MGroupParameter::Class();
    MStringChoiceParameter::Class();
    MRangeParameter::Class();
    MDirectoryParameter::Class();
    MStringParameter::Class();
    MBooleanParameter::Class();
    MSizeParameter::Class();
    MDoubleParameter::Class();
    MIntegerParameter::Class();
    defineExportGroup(type, ZAVREK_EXPORT_FIELD(Range, "MGroupParameter", "Range", "Range"),
                      {ZAVREK_EXPORT_FIELD(PageRangeType, "MStringChoiceParameter", "Export", "Export"),
                       ZAVREK_EXPORT_FIELD(PageRange, "MRangeParameter", "Range", "Range")});
    defineExportGroup(type, ZAVREK_EXPORT_FIELD(Output, "MGroupParameter", "Output File", "Output File"),
                      {ZAVREK_EXPORT_FIELD(OutputDir, "MDirectoryParameter", "Directory", "Directory"),
                       ZAVREK_EXPORT_FIELD(NamingMethod, "MStringChoiceParameter", "File Name", "File Name"),
                       ZAVREK_EXPORT_FIELD(CustomName, "MStringParameter", " ", " "),
                       ZAVREK_EXPORT_FIELD(OutputFormat, "MStringChoiceParameter", "Format", "Format"),
                       ZAVREK_EXPORT_FIELD(BitDepth, "MStringChoiceParameter", "Depth", "Depth"),
                       ZAVREK_EXPORT_FIELD(SeparateDirs, "MBooleanParameter", " ", "")});
    defineExportGroup(type, ZAVREK_EXPORT_FIELD(SizeGroup, "MGroupParameter", "Output Size", "Output Size"),
                      {ZAVREK_EXPORT_FIELD(ResizeMethod, "MStringChoiceParameter", "Resize", "Resize"),
                       ZAVREK_EXPORT_FIELD(CustomSize, "MSizeParameter", "Size", "Size"),
                       ZAVREK_EXPORT_FIELD(CustomScale, "MDoubleParameter", "Scale", "Scale")});
    defineExportGroup(
        type, ZAVREK_EXPORT_FIELD(Options, "MGroupParameter", "Options", "Options"),
        {ZAVREK_EXPORT_FIELD(ProcessingThreads, "MIntegerParameter", "Rendering Threads",
                             "Rendering Threads"),
         ZAVREK_EXPORT_FIELD(Overwrite, "MBooleanParameter", "Overwrite Existing Files",
                             "Overwrite Existing Files"),
         ZAVREK_EXPORT_FIELD(NoEffects, "MBooleanParameter", "Don't Apply Effects", "Don't Apply Effects")});
}

#undef ZAVREK_EXPORT_FIELD

// A copy for one run's workers: the dialog may go on editing the command's own parameter meanwhile.
template <class P> std::shared_ptr<P> runCopy(const std::shared_ptr<P>& parameter)
{
    auto copy = parameter ? P::Cast(parameter->duplicate(true)) : nullptr;
    if (copy)
        if (const auto owner = copy->getOwner())
            copy->unsetOwner(owner);
    return copy;
}

// A folder text that names a folder of this system by its absolute path; empty otherwise.
std::string absoluteFolder(const std::string& folder)
{
    return !folder.empty() && !NCore::File::isForeignPath(folder) && NCore::File::isAbsolute(folder)
               ? folder
               : std::string();
}

void enableParameter(const std::shared_ptr<MParameter>& parameter, bool enabled)
{
    if (parameter)
        parameter->setIsEnabledValue(enabled);
}

void completeProgress(const MRunnable::TaskShared& task)
{
    if (const auto indicator = task ? task->getProgressIndicator() : nullptr)
        indicator->setCompleted();
}

void abortProgress(const MRunnable::TaskShared& task)
{
    if (const auto indicator = task ? task->getProgressIndicator() : nullptr)
        indicator->setAborted();
}

} // namespace

ZAVREK_DEFINE_CLASS(CSaveCompositionFrames, "CProcessComposition", ZAVREK_NO_FIELDS,
                    NCommand::decorateType(type, Attribute::UIInputDialog, "WCommandDialog");
                    NCommand::decorateType(type, Attribute::UIInputWidget, "WCommandWidget");
                    NCommand::decorateType(type, Attribute::UIProgressDialog, "WCommandProgressDialog");
                    NCommand::labelType(type, "Export Image Sequence", "Export image sequence");
                    NCommand::decorateType(type, Attribute::InfoProgress, "Exporting image sequence");
                    NCommand::decorateType(type, Attribute::UIIcon, "/icons/image/images-stack-export.png");
                    type->getBitField()->setBit(TYPE_ISABSTRACT, false);
                    type->addBidirectionalAssociate(std::string("MDocumentComposition"));
                    defineExportFields(type);)

ZAVREK_DEFINE_MEMBERS(CSaveCompositionFrames_MEMBERS, CSaveCompositionFrames)

bool CSaveCompositionFrames::initialize()
{
    CProcessComposition::initialize();
    setRange(MGroupParameter::Create("Range", true));
    auto rangeTypes = MStringVector::Create();
    for (const char* item : {"All", "Current", "Range"})
        rangeTypes->addItem(MString::Create(std::string(item)));
    rangeTypes->setIsSerializable(false);
    setPageRangeType(MStringChoiceParameter::Create("PageRangeType", 0, rangeTypes, nullptr));
    setPageRange(MRangeParameter::Create("PageRange", NCore::Point2D{0, 0}, NCore::Point2D{0, 0}, 1.0));
    if (const auto range = getPageRange()) {
        (void)range->setDecimalsValue(0);
        range->setIsEnabledValue(false);
    }
    setOutput(MGroupParameter::Create("Output", true));
    setOutputDir(MDirectoryParameter::Create("OutputDir", std::string()));

    const auto mediaType = MObjectFactory::Singleton()->getClass("MImageFileMedia");
    if (!mediaType)
        return false;
    const auto factory = NMedia::MMediaFactory::Singleton();
    setOutputFormat(MStringChoiceParameter::Create(
        "OutputFormat", 0, factory->getOutputMediaFileExtensions(mediaType), MStringVector::Create()));
    setBitDepth(MStringChoiceParameter::Create("BitDepth", 0, NImage::ImageBitDepthLabels::getLabels(),
                                               std::vector<std::string>()));
    enableParameter(getBitDepth(), false);
    setNamingMethod(MStringChoiceParameter::Create(
        "NamingMethod", 1, std::string(NImage::MSaveImageCompositionFrame::NamingMethods), std::string()));
    setCustomName(MStringParameter::Create("CustomName", "IMG_"));
    enableParameter(getCustomName(), false);
    setSeparateDirs(MBooleanParameter::Create("SeparateDirs", true, "Save to separate directories"));
    setSizeGroup(MGroupParameter::Create("SizeGroup", true));
    setResizeMethod(MStringChoiceParameter::Create(
        "ResizeMethod", 0, std::string(NImage::OImageResize::Methods), std::string()));
    setCustomScale(MDoubleParameter::Create("CustomScale", 1.0, 0.0, 1.0, 0.01, false));
    enableParameter(getCustomScale(), false);
    setCustomSize(NImage::OImageResize::createCustomSize());
    setOptions(MGroupParameter::Create("Options", true));
    setOverwrite(MBooleanParameter::Create("Overwrite", false, std::string()));
    setNoEffects(MBooleanParameter::Create("NoEffects", false, std::string()));
    const int threads = std::max(getThreadsValue(), 1);
    setProcessingThreads(
        MIntegerParameter::Create("ProcessingThreads", threads < 2 ? threads : threads / 2, 1, threads, 1));
    if (const auto workers = getProcessingThreads())
        workers->setIsSerializable(false);
    NImage::listOnTarget(*this);
    updatePageRange();
    return true;
}

std::string CSaveCompositionFrames::getDefaultOutputDir() const
{
    const auto dir = getOutputDir();
    const std::string chosen = dir ? dir->getValue() : std::string();
    if (!chosen.empty())
        return chosen;
    const auto model = getModel();
    if (!model)
        return std::string();
    const auto preference =
        MString::Cast(model->getPreference(getType()->getNameValue() + std::string(".OutputDir")));
    const std::string preferred = absoluteFolder(preference ? preference->getValue() : std::string());
    if (!preferred.empty())
        return preferred;
    return absoluteFolder(model->getPathDir());
}

std::string CSaveCompositionFrames::getResolvedOutputDir() const
{
    const auto dir = getOutputDir();
    std::string value = dir ? dir->getAbsoluteValue() : std::string();
    if (value.empty())
        value = getDefaultOutputDir();
    if (value.empty() || NCore::File::isForeignPath(value))
        return std::string();
    if (NCore::File::isAbsolute(value))
        return value;
    const auto model = getModel();
    const std::string projectFolder = model ? absoluteFolder(model->getPathDir()) : std::string();
    return projectFolder.empty() ? std::string() : NCore::File::absolutePath(projectFolder, value);
}

NImage::PageRangeFollower::Binding CSaveCompositionFrames::pageRangeBinding()
{
    return {*this, getSelectedComposition(), getPageRange(), getPageRangeType(),
            [this] { return getSelectedCompositionFrame(); }};
}

void CSaveCompositionFrames::updatePageRange()
{
    m_pageRange.update(pageRangeBinding());
}

bool CSaveCompositionFrames::followFrames(const ObjectShared& source, const ObjectShared& item)
{
    return m_pageRange.follow(pageRangeBinding(), source, item);
}

// Told as an observer of a composition, the command has handled the change: the composition tells its own
// owners, and the command's owners are none of its business.
bool CSaveCompositionFrames::handleChange(const ObjectShared& source, const ObjectShared& container,
                                          const std::string& key, const ObjectShared& item)
{
    return followFrames(source, item) || CProcessComposition::handleChange(source, container, key, item);
}

bool CSaveCompositionFrames::handleInsert(const ObjectShared& source, const ObjectShared& container,
                                          uint64_t position, const std::string& key, const ObjectShared& item)
{
    return followFrames(source, item) ||
           CProcessComposition::handleInsert(source, container, position, key, item);
}

bool CSaveCompositionFrames::handleRemove(const ObjectShared& source, const ObjectShared& container,
                                          const std::string& key, const ObjectShared& item)
{
    return followFrames(source, item) || CProcessComposition::handleRemove(source, container, key, item);
}

bool CSaveCompositionFrames::doInitialize(const TaskShared& task)
{
    updatePageRange();
    // The project's folder, offered when nothing was exported yet, is not written into the command: a
    // command stored with the project would keep it after the project had moved. The folder last exported
    // to was the user's choice, and is offered as the command's own where the user has chosen none.
    offerRememberedSettings();
    return CProcessComposition::doInitialize(task);
}

void CSaveCompositionFrames::offerRememberedSettings()
{
    if (const auto dir = getOutputDir()) {
        const std::string folder = m_offered.offerFolder(*this, "OutputDir", dir->getValue());
        if (!folder.empty() && folder != dir->getValue())
            dir->setValue(folder);
    }
    if (const auto format = getOutputFormat();
        format && m_offered.offerChoice(*this, "OutputFormat", *format))
        followOutputFormat();
    if (const auto depth = getBitDepth())
        (void)m_offered.offerChoice(*this, "BitDepth", *depth);
}

void CSaveCompositionFrames::rememberSettings(const std::string& folder)
{
    m_offered.settle();
    NCommand::CommandPreferences::rememberText(*this, "OutputDir", folder);
    if (const auto format = getOutputFormat())
        NCommand::CommandPreferences::rememberText(*this, "OutputFormat", format->getValue());
    if (const auto depth = getBitDepth())
        NCommand::CommandPreferences::rememberText(*this, "BitDepth", depth->getValue());
}

bool CSaveCompositionFrames::doValidate(const TaskShared& task)
{
    if (!CProcessComposition::doValidate(task))
        return false;
    if (getResolvedOutputDir().empty()) {
        if (task)
            task->addError("Please specify a output directory");
        return false;
    }
    return true;
}

bool CSaveCompositionFrames::doExecute(const TaskShared& task)
{
    const auto composition = getSelectedComposition();
    if (!composition) {
        completeProgress(task);
        return false;
    }
    if (composition->computeCompositionFrameCount() == 0) {
        completeProgress(task);
        return true;
    }
    // The process and its operations serve one run at a time: replacing them under running workers would
    // mix the settings of two runs, or end the first one half written.
    if (m_exporting.load()) {
        if (task)
            task->addError("An image sequence export of this composition is still running.");
        return false;
    }
    updatePageRange();
    const auto kind = getPageRangeType();
    if (kind && kind->getCurrentIndex() == 1 && !getSelectedCompositionFrame()) {
        if (task)
            task->addError("No composition frame is selected to export.");
        abortProgress(task);
        return false;
    }
    const std::string folder = getResolvedOutputDir();
    if (folder.empty()) {
        if (task)
            task->addError("Please specify an output directory");
        abortProgress(task);
        return false;
    }

    const auto workers = getProcessingThreads();
    setThreadsValue(workers ? workers->getValue() : 1);
    initializeProcess();
    const auto process = getProcess();
    if (process)
        process->setCompositionOperations(MOperationSequence::Create());

    auto compose = OComposeCompositionFrame::Create();
    if (compose) {
        compose->setIsSerializable(false);
        compose->setInverseOrderValue(true);
        const auto noEffects = getNoEffects();
        if (noEffects && noEffects->getValue()) {
            auto types = MTypeVector::Create();
            for (const char* name : {"OImageObject", "OImageText", "OImageVector"})
                if (const auto type = MObjectFactory::findClass(name))
                    types->addItem(type);
            compose->setOperationTypes(types);
        }
    }

    auto save = NImage::MSaveImageCompositionFrame::Create();
    save->setIsSerializable(false);
    if (const auto dir = save->getOutputDir())
        dir->setValue(folder);
    if (const auto naming = save->getNamingMethod())
        if (const auto chosen = getNamingMethod())
            naming->setCurrentIndex(chosen->getCurrentIndex());
    if (const auto custom = save->getCustomName())
        if (const auto chosen = getCustomName())
            custom->setValue(chosen->getValue());
    if (const auto format = save->getOutputFormat())
        if (const auto chosen = getOutputFormat())
            format->setValue(chosen->getValue());
    if (const auto overwrite = save->getOverwrite())
        if (const auto chosen = getOverwrite())
            overwrite->setValue(chosen->getValue());
    if (const auto depth = save->getBitDepth())
        if (const auto chosen = getBitDepth())
            depth->setCurrentIndex(chosen->getCurrentIndex());
    if (const auto separate = save->getSeparateDirs())
        if (const auto chosen = getSeparateDirs())
            separate->setValue(chosen->getValue());

    // A format written row by row takes frames composed a band at a time, which the frame's full size in
    // floats need never hold; the banded composition composes the others whole, as compose and resize do.
    const auto format = save->getOutputFormat();
    const std::string extension = format ? format->getValue() : std::string();
    const bool byBands = NMedia::PackedImage::rowsPackFor("frame" + extension);
    std::shared_ptr<NImage::OImageResize> resize;
    if (byBands) {
        auto banded = NImage::OComposeInBands::Create();
        if (banded) {
            banded->setCompose(compose);
            const auto depth = save->getBitDepth();
            banded->setOutput(extension,
                              depth && depth->getCurrentIndex() == 1 ? NMedia::Bits16 : NMedia::Bits8);
        }
        resize = banded;
    } else {
        resize = NImage::OImageResize::Create();
        if (compose && process)
            (void)process->addCompositionOperation(compose);
    }
    if (resize) {
        resize->setIsSerializable(false);
        resize->setResizeMethod(runCopy(getResizeMethod()));
        resize->setCustomScale(runCopy(getCustomScale()));
        resize->setCustomSize(runCopy(getCustomSize()));
        if (process)
            (void)process->addCompositionOperation(resize);
    }
    if (process)
        (void)process->addCompositionOperation(save);

    const NImage::PageSpan pages = NImage::PageRangeFollower::requestedPages(getPageRange().get());
    const int64_t frames = pages.isEmpty() ? 0 : int64_t(pages.last) - pages.first + 1;
    const auto inFlight = static_cast<unsigned>(std::max<uint64_t>(getWorkerCount(), 1));
    auto writer = std::make_shared<NImage::FrameFileWriter>(inFlight);
    save->setFrameWriter(writer);
    // The frames are composed at their full size, on the workers: what the run holds for them from here
    // until its last file is written.
    auto hold = std::make_unique<NMedia::ExportHold>(frames, inFlight);
    {
        const std::lock_guard<std::mutex> lock(m_writingLock);
        m_writer = writer;
        m_runTask = task;
        m_hold = std::move(hold);
    }
    m_exporting.store(true);
    const bool started = doExecuteRange(task, pages.first, pages.last);
    if (!started) {
        finishWriting();
        m_exporting.store(false);
    } else
        rememberSettings(folder);
    return started;
}

void CSaveCompositionFrames::finishWriting()
{
    std::shared_ptr<NImage::FrameFileWriter> writer;
    // Ends as the function returns, once the last files are written.
    std::unique_ptr<NMedia::ExportHold> hold;
    MTask::Shared task;
    {
        const std::lock_guard<std::mutex> lock(m_writingLock);
        writer.swap(m_writer);
        hold.swap(m_hold);
        task = m_runTask.lock();
        m_runTask.reset();
    }
    if (hold)
        hold->composingEnded();
    if (!writer)
        return;
    const auto failures = writer->finish();
    if (failures.empty() || !task)
        return;
    // Told as the frames that could not be composed are: errors when no frame of the run came through,
    // warnings when some did.
    const auto process = getProcess();
    const uint64_t frames = process ? process->getComposedFrameCount() : failures.size();
    const uint64_t lost = failures.size() + (process ? process->getFailedFrameCount() : 0);
    const bool all = lost >= frames;
    const auto report = [&](const std::string& text) { all ? task->addError(text) : task->addWarning(text); };
    report(std::to_string(failures.size()) + " of " + std::to_string(frames) +
           " frames could not be written.");
    size_t told = 0;
    for (const auto& failure : failures) {
        if (told++ >= MProcessComposition::ReportedMessages)
            break;
        // The general "cannot save" says nothing its reasons do not say better.
        std::string reasons;
        for (const auto& text : failure.why.texts(NCore::MessageLog::Severity::Error))
            if (text != NImage::MSaveImageCompositionFrame::SaveError)
                reasons += (reasons.empty() ? "" : " ") + text;
        report(failure.label + " could not be written: " +
               (reasons.empty() ? std::string(NImage::MSaveImageCompositionFrame::SaveError) : reasons));
    }
}

bool CSaveCompositionFrames::doCompleted()
{
    finishWriting();
    m_exporting.store(false);
    return CProcessComposition::doCompleted();
}

void CSaveCompositionFrames::followOutputFormat()
{
    if (const auto format = getOutputFormat())
        enableParameter(getBitDepth(), NMedia::MImage::acceptsBitDepth(format->getValue(), NMedia::Bits16));
}

bool CSaveCompositionFrames::doParameterChanged(const ParameterShared& parameter, const ContextShared&)
{
    if (!parameter || !parameter->getRunnable())
        return false;
    if (parameter == getPageRangeType()) {
        updatePageRange();
    } else if (parameter == getOutputFormat()) {
        followOutputFormat();
    } else if (parameter == getNamingMethod()) {
        enableParameter(getCustomName(), getNamingMethod()->getValue() == "Custom name");
    } else if (parameter == getResizeMethod()) {
        const std::string method = getResizeMethod()->getValue();
        enableParameter(getCustomScale(), method == "Scale");
        enableParameter(getCustomSize(), method != "None" && method != "Scale");
    }
    return true;
}

} // namespace NProcess
