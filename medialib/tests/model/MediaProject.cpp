/*
 * Makes and takes apart small projects for the tests. Create links a new model, library,
 * composition and assembly, From collects the same four from an existing model, and selectionTask
 * wraps a command and its objects in a task.
 */
#include "MediaProject.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"

using namespace NMedia;
using namespace NReflection;

namespace ZavrekTest {

ZAVREK_DEFINE_CLASS(TestProjectModel, "MModel", TestProjectModel_FIELDS)

MediaProject MediaProject::Create()
{
    MediaProject project;
    project.model = TestProjectModel::Create();
    project.library = MMediaLibrary::Create();
    // Model and library refer to each other, and both directions are set by hand; the composition
    // is linked likewise before its assembly is added.
    project.model->setMediaLibrary(project.library);
    project.library->setModel(project.model);
    project.composition = NModel::MMediaComposition::Create();
    project.composition->setModel(project.model);
    project.model->setComposition(project.composition);
    project.assembly =
        MMediaDocumentAssembly::Cast(project.composition->addAssembly("MMediaDocumentAssembly"));
    return project;
}

MediaProject MediaProject::From(const TestProjectModel::Shared& model)
{
    MediaProject project;
    project.model = model;
    // A null model, such as a failed cast, gives a project with all four pointers null, which
    // callers must check.
    if (!model)
        return project;
    project.library = model->getMediaLibrary();
    project.composition = model->getComposition();
    if (project.composition)
        project.assembly = MMediaDocumentAssembly::Cast(project.composition->getAssembly(0));
    return project;
}

NProcess::MTask::Shared selectionTask(const NCommand::MCommand::Shared& command,
                                      const std::vector<MObject::Shared>& objects)
{
    // Objects enter the context in the order given.
    auto context = MContext::Create();
    for (const auto& object : objects)
        context->addContextItem(object);
    auto task = NProcess::MTask::Create(command);
    task->setContext(context);
    return task;
}

} // namespace ZavrekTest
