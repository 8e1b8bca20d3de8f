#include "InstalledImagePlugins.h"

#include "Command/CFileCommands.h"
#include "ImageLayerStandIns.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MMediaLibrary.h"
#include "Media/PMedia.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentFrame.h"
#include "PluginInstallation.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MOperationTask.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Runtime/MProductManager.h"

namespace InstalledImagePlugins {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(InstalledProject, "MModel", InstalledProject_FIELDS)

namespace {

::testing::AssertionResult loadInstalled(const std::string& folder, const std::string& product,
                                         const std::vector<PluginInstallation::Plugin>& plugins,
                                         const std::string& components,
                                         const std::function<bool()>& defineOwnTypes)
{
    PluginInstallation::install(folder, product, plugins);
    MObjectFactory::Singleton()->defineTypes();
    if (!NMedia::PMedia::definePackage(nullptr, true))
        return ::testing::AssertionFailure() << "the media package";
    if (defineOwnTypes && !defineOwnTypes())
        return ::testing::AssertionFailure() << "the caller's types";
    auto made = MProductManager::Singleton()->createProduct(product, product, NCore::Version(),
                                                            "ZavrekCore," + components);
    const auto manager = PluginInstallation::freshPackageManager();
    if (!manager->loadPlugins(made, false) || !manager->loadComponents(components))
        return ::testing::AssertionFailure() << PluginInstallation::managerMessages();
    // The object layers come from a later plug-in; the tests bring their own.
    if (!ImageLayerTest::defineLayerStandIns())
        return ::testing::AssertionFailure() << "the layer stand-ins";
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult loadFromInstallation(const std::string& folder, const std::string& product,
                                                const std::vector<std::string>& libraries,
                                                const std::function<bool()>& defineOwnTypes)
{
    return loadInstalled(folder, product, {{"imgcore", libraries}}, "ZavrekImageCore", defineOwnTypes);
}

::testing::AssertionResult loadWithEffectsFromInstallation(const std::string& folder,
                                                           const std::string& product,
                                                           const std::vector<std::string>& libraries,
                                                           const std::string& effectsLibrary)
{
    return loadInstalled(folder, product, {{"imgcore", libraries}, {"imgeffect", {effectsLibrary}}},
                         "ZavrekImageCore,ZavrekImageEffects", nullptr);
}

::testing::AssertionResult ImageDocumentProject::import(const std::string& picture,
                                                        ImageDocumentProject& project)
{
    return import(std::vector<std::string>{picture}, project);
}

namespace {

// A project with undo and one image assembly, the import command of the class run on the paths, and the
// documents it made counted.
::testing::AssertionResult importInto(const char* command, const std::vector<std::string>& paths,
                                      std::size_t documents, ImageDocumentProject& project)
{
    project.model = InstalledProject::Create();
    auto library = NMedia::MMediaLibrary::Create();
    project.model->setMediaLibrary(library);
    library->setModel(project.model);
    project.composition = NModel::MMediaComposition::Create();
    project.composition->setModel(project.model);
    project.model->setComposition(project.composition);
    auto assembly = project.composition->addAssembly("MImageDocumentAssembly");
    if (!assembly)
        return ::testing::AssertionFailure() << "no image assembly";
    auto* transactions = MTransactionManager::Singleton().get();
    if (!transactions->createTransactionStack(project.model) && !transactions->hasTransactions(project.model))
        return ::testing::AssertionFailure() << "no undo";
    const auto import =
        MObjectFactory::Singleton()->createCommand(project.composition, command, project.model);
    const auto list = import ? std::dynamic_pointer_cast<MStringList>(
                                   import->getField(NCommand::COpenFiles::Cast(import) ? "Files" : "Dirs"))
                             : nullptr;
    if (!list)
        return ::testing::AssertionFailure() << "no import command";
    list->getVector() = paths;
    const auto task = NProcess::MTask::Create(import);
    if (!import->validate(task) || !import->execute(task) || assembly->getDocumentCount() != documents)
        return ::testing::AssertionFailure() << "the import failed";
    project.document = assembly->getDocument(0);
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult ImageDocumentProject::import(const std::vector<std::string>& pictures,
                                                        ImageDocumentProject& project)
{
    return importInto("CNewImageDocumentFromFile", pictures, pictures.size(), project);
}

::testing::AssertionResult ImageDocumentProject::importFolder(const std::string& folder,
                                                              ImageDocumentProject& project)
{
    return importInto("CNewImageDocumentFromDir", {folder}, 1, project);
}

NProcess::MOperation::Shared ImageDocumentProject::canvasSize() const
{
    auto compound = std::dynamic_pointer_cast<MCompound>(document);
    auto transforms =
        compound ? NProcess::MOperationSequence::Cast(compound->getField("TransformOperations")) : nullptr;
    for (uint64_t i = 0; transforms && i < transforms->getOperationCount(); ++i)
        if (transforms->getOperation(i)->getType()->getNameValue() == "OImageCanvasResize")
            return transforms->getOperation(i);
    return nullptr;
}

std::shared_ptr<NProcess::MSizeParameter>
ImageDocumentProject::canvasSizeParameter(const std::shared_ptr<NModel::MCompositionFrame>& frame) const
{
    auto operation = canvasSize();
    if (!operation || !frame)
        return nullptr;
    auto size = NProcess::MSizeParameter::Cast(operation->getField("Size"));
    if (size)
        return size;
    const auto context =
        NProcess::MOperationContext::Create(operation, frame->getDocumentFrame(document), nullptr, nullptr);
    const auto task = NProcess::MOperationTask::Create(operation, NProcess::MTaskController::Create(),
                                                       context, nullptr, std::string());
    if (!std::static_pointer_cast<NProcess::MRunnable>(operation)->initialize(task))
        return nullptr;
    return NProcess::MSizeParameter::Cast(operation->getField("Size"));
}

::testing::AssertionResult
ImageDocumentProject::setCanvasSize(const std::shared_ptr<NModel::MCompositionFrame>& frame, double width,
                                    double height, int transaction) const
{
    const auto size = canvasSizeParameter(frame);
    if (!size)
        return ::testing::AssertionFailure() << "no canvas size";
    const auto context = NProcess::MOperationContext::Create(canvasSize(), frame->getDocumentFrame(document),
                                                             nullptr, nullptr);
    auto* transactions = MTransactionManager::Singleton().get();
    if (!transactions->beginTransaction(model, transaction))
        return ::testing::AssertionFailure() << "no undo step";
    size->setAbsoluteValue({width, height});
    const bool reacted = canvasSize()->parameterChanged(size, context);
    if (!transactions->endTransaction(model, transaction) || !reacted)
        return ::testing::AssertionFailure() << "the canvas size was not set to " << width << " x " << height;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult
ImageDocumentProject::setReal(const std::shared_ptr<NModel::MCompositionFrame>& frame,
                              const NProcess::MOperation::Shared& operation, const char* name, double value,
                              int transaction) const
{
    const auto parameter = fieldOf<NProcess::MDoubleParameter>(operation, name);
    if (!parameter)
        return ::testing::AssertionFailure() << "no parameter " << name;
    const auto context =
        NProcess::MOperationContext::Create(operation, frame->getDocumentFrame(document), nullptr, nullptr);
    auto* transactions = MTransactionManager::Singleton().get();
    if (!transactions->beginTransaction(model, transaction))
        return ::testing::AssertionFailure() << "no undo step";
    parameter->setValue(value);
    const bool reacted = operation->parameterChanged(parameter, context);
    if (!transactions->endTransaction(model, transaction) || !reacted)
        return ::testing::AssertionFailure() << name << " was not set to " << value;
    return ::testing::AssertionSuccess();
}

} // namespace InstalledImagePlugins
