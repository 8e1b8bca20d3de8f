// The program's package and its project: the types it files, the shape of a new project, the libraries the
// tool box shows, what is saved and under which extension.

#include "AppTestSupport.h"
#include "QobText.h"

#include "Command/CSaveModel.h"
#include "CoreUi/WIconManager.h"
#include "CoreUi/WObjectFactory.h"
#include "Model/MApplication.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MPackage.h"
#include "Serialization/MSerializerFactory.h"
#include "Tarne/MImageSequence.h"
#include "Tarne/MTarneModel.h"
#include "Tarne/MTarneModelLibraries.h"

#include <QIcon>
#include <QImage>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

#include <sstream>

using NTarne::MTarneModel;
using NTarne::MTarneModelLibraries;

namespace {

using TarneTest::qobText;

MTarneModel::Shared readBack(const std::string& text)
{
    std::istringstream in(text);
    NReflection::MObject::Shared read;
    EXPECT_TRUE(NReflection::MSerializerFactory::Singleton()->read(in, "qob", read, nullptr));
    return std::dynamic_pointer_cast<MTarneModel>(read);
}

} // namespace

TEST(TarneProject, ThePackageFilesItsSixTypesUnderItsOwnGroup)
{
    for (const char* name : {"MImageSequence", "MTarneModelLibraries", "MTarneModel", "MTarneApplication",
                             "WTarneModelWindow", "WTarneApplication"}) {
        auto type = NReflection::MObjectFactory::findClass(name);
        ASSERT_TRUE(type) << name;
        ASSERT_TRUE(type->getPackage()) << name;
        EXPECT_EQ(type->getPackage()->getNameValue(), "PTarne") << name;
        EXPECT_EQ(type->getTypeGroupValue(), "PTarne") << name;
    }
    // The application model of the run is the program's.
    auto application = NModel::MApplication::Singleton(std::string());
    ASSERT_TRUE(application);
    EXPECT_EQ(application->getType()->getName()->getString(), "MTarneApplication");
}

TEST(TarneProject, ANewProjectIsOneEmptySequenceWithItsLibraries)
{
    auto project = MTarneModel::Create();
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->getIsEmptyValue());
    EXPECT_FALSE(project->getModifiedValue());
    auto compositions = project->getModelCompositions();
    ASSERT_TRUE(compositions);
    ASSERT_EQ(compositions->getItemCount(), 1u);
    auto sequence = std::dynamic_pointer_cast<NModel::MImageSequence>(compositions->getItem(0));
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->getModel(), project);
    // Without the image document plug-in there is no assembly type, and the sequence starts without one
    // (the program's run, which loads it, checks the "Sequence" assembly).
    EXPECT_TRUE(sequence->getAssemblyValues().empty());
    EXPECT_EQ(project->getContent(), sequence);

    ASSERT_TRUE(project->getMediaLibrary());
    EXPECT_EQ(project->getMediaLibrary()->getModel(), project);
    ASSERT_TRUE(project->getFilterLibrary());
    ASSERT_TRUE(project->getObjectLibrary());
    EXPECT_EQ(project->getFilterLibrary()->getOperationTypeValue(), "MImageFilter");
    EXPECT_EQ(project->getObjectLibrary()->getOperationTypeValue(), "MImageObject");
    // Asking for the content is no edit.
    EXPECT_FALSE(project->getModifiedValue());
}

TEST(TarneProject, EveryAskForTheLibrariesGivesANewObjectOverTheSameLibraries)
{
    auto project = MTarneModel::Create();
    auto first = std::dynamic_pointer_cast<MTarneModelLibraries>(project->getLibraries());
    auto second = std::dynamic_pointer_cast<MTarneModelLibraries>(project->getLibraries());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getFilterLibrary(), project->getFilterLibrary());
    EXPECT_EQ(first->getObjectLibrary(), project->getObjectLibrary());
    EXPECT_EQ(first->getFilterLibrary(), second->getFilterLibrary());
    EXPECT_EQ(first->getObjectLibrary(), second->getObjectLibrary());
    // The media tab shows the project's own media library.
    EXPECT_EQ(first->getMediaLibrary(), project->getMediaLibrary());
    EXPECT_EQ(second->getMediaLibrary(), project->getMediaLibrary());
    // Outside an application there are no presets.
    EXPECT_FALSE(first->getPresetsLibrary());

    auto application = NModel::MApplication::Singleton(std::string());
    auto held = std::dynamic_pointer_cast<MTarneModel>(application->createModel());
    ASSERT_TRUE(held);
    ASSERT_TRUE(application->addModel(held));
    auto libraries = std::dynamic_pointer_cast<MTarneModelLibraries>(held->getLibraries());
    ASSERT_TRUE(libraries);
    EXPECT_TRUE(libraries->getPresetsLibrary());
    EXPECT_EQ(libraries->getPresetsLibrary(), application->getOperationPresetsLibrary());
    ASSERT_TRUE(application->removeModel(application->getModelCount() - 1));
}

TEST(TarneProject, ASavedProjectHoldsNeitherTheApplicationNorTheOperationLibraries)
{
    auto application = NModel::MApplication::Singleton(std::string());
    auto project = std::dynamic_pointer_cast<MTarneModel>(application->createModel());
    ASSERT_TRUE(project);
    ASSERT_TRUE(application->addModel(project));
    project->setNameValue("harbour");
    const std::string text = qobText(project);
    EXPECT_EQ(text.find("MTarneApplication"), std::string::npos);
    EXPECT_EQ(text.find("MOperationLibrary"), std::string::npos);
    EXPECT_NE(text.find("MImageSequence"), std::string::npos);
    // The application model and its vector of projects write nothing of themselves.
    std::ostringstream out;
    (void)NReflection::MSerializerFactory::Singleton()->write(out, "qob", application, nullptr, "");
    EXPECT_EQ(out.str().find("harbour"), std::string::npos);

    // Read back, the project is whole again: its parts know it, its libraries are made anew, and linking
    // them is no change of the project.
    auto read = readBack(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getNameValue(), "harbour");
    ASSERT_TRUE(read->getFilterLibrary());
    ASSERT_TRUE(read->getObjectLibrary());
    auto content = std::dynamic_pointer_cast<NModel::MImageSequence>(read->getContent());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->getModel(), read);
    ASSERT_TRUE(read->getMediaLibrary());
    EXPECT_EQ(read->getMediaLibrary()->getModel(), read);
    EXPECT_FALSE(read->getModifiedValue());
    EXPECT_EQ(qobText(read), text);
    ASSERT_TRUE(application->removeModel(application->getModelCount() - 1));
}

TEST(TarneProject, SavingProposesTheProjectExtensionAndDescription)
{
    auto project = MTarneModel::Create();
    auto command = NModel::CSaveModelAs::Create();
    command->setTarget(project);
    ASSERT_TRUE(static_cast<NProcess::MRunnable&>(*command).initialize(NProcess::MTask::Create(command)));
    ASSERT_TRUE(command->getFileFilters());
    ASSERT_EQ(command->getFileFilters()->getItemCount(), 1u);
    auto filter = command->getFileFilters()->getItem(0);
    EXPECT_EQ(filter->getDescriptionValue(), "Zavrek TARNE Project");
    EXPECT_EQ(filter->getExtensions()->getString(), ".tarne");
    EXPECT_EQ(command->getDefaultExtensionValue(), ".tarne");
}

// The libraries panel's Media tab shows a picture of what the media library holds, not the floppy of Save
// that the library's own type names.
TEST(TarneProject, TheMediaTabShowsAPictureOfMedia)
{
    auto project = MTarneModel::Create();
    ASSERT_TRUE(project);
    std::unique_ptr<QWidget> panel(CoreUi::WObjectFactory::Singleton()->createWidget(
        project->getLibraries(), nullptr, NReflection::Attribute::UIWidget));
    ASSERT_TRUE(panel);
    auto* tabs = panel->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    int media = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Media"))
            media = i;
    ASSERT_GE(media, 0);
    const auto pictureOf = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage shown = pictureOf(tabs->tabIcon(media));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, pictureOf(CoreUi::WIconManager::Singleton()->createIcon("/icons/media-file.png")));
    EXPECT_NE(shown, pictureOf(CoreUi::WIconManager::Singleton()->createIcon("/icons/icons/disk-black.png")));
}
