#include "ApplicationProbes.h"
#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Model/MModelFactory.h"
#include "ProjectTypeRegistration.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"
#include "ReflectionProbes.h"

#include <gtest/gtest.h>

using namespace NModel;
using namespace NReflection;
using namespace ApplicationProbes;

namespace ModelFactoryTestTypes {

// A project type of no extension along its whole ancestor chain.
class PlainModel : public MModel
{
    ZAVREK_CLASS(PlainModel, MModel, ZAVREK_NO_FIELDS)
};

// Two extensions in one attribute.
class ListModel : public MModel
{
    ZAVREK_CLASS(ListModel, MModel, ZAVREK_NO_FIELDS)
};

// Inherits ListModel's extensions and comes later in the walk, a level further down, so it takes them over.
class DerivedListModel : public ListModel
{
    ZAVREK_CLASS(DerivedListModel, ListModel, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(PlainModel, "MModel", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ListModel, "MModel", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::CustomExtension, MString::Create(".trip,.walk"));)
ZAVREK_DEFINE_CLASS(DerivedListModel, "ListModel", ZAVREK_NO_FIELDS)

class AboutCommand : public NCommand::MCommand
{
    ZAVREK_CLASS(AboutCommand, NCommand::MCommand, ZAVREK_NO_FIELDS)
};

class HelpCommand : public NCommand::MCommand
{
    ZAVREK_CLASS(HelpCommand, NCommand::MCommand, ZAVREK_NO_FIELDS)
};

// An application whose model type names no registered type, and whose type lists two commands and a
// type that is no command.
class LostApplication : public TripApplication
{
    ZAVREK_CLASS(LostApplication, TripApplication, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(AboutCommand, "MCommand", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(HelpCommand, "MCommand", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(LostApplication, "TripApplication", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::CustomModelType, MString::Create("NoSuchModelType"));
                    type->addAssociate(HelpCommand::Class()); type->addAssociate(TripModel::Class());
                    type->addAssociate(AboutCommand::Class());)

} // namespace ModelFactoryTestTypes

using namespace ModelFactoryTestTypes;

namespace {

const bool modelFactoryTypesRegistered = ZavrekTest::ProjectTypeRegistration::add([] {
    for (auto type : {TripModel::Class(), PlainModel::Class(), ListModel::Class(), DerivedListModel::Class(),
                      TripApplication::Class()})
        (void)type;
});

class ModelFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application = TripApplication::Create();
        ASSERT_TRUE(application->setup());
    }
    ScratchUserFolders folders;
    std::shared_ptr<TripApplication> application;
};

} // namespace

TEST_F(ModelFactoryTest, FindsProjectTypesByNameAndWholeExtension)
{
    auto factory = MModelFactory::Singleton();
    EXPECT_EQ(factory->getType(), MCompound::Class());
    auto types = factory->getModelTypes();
    EXPECT_EQ(types->getItem("TripModel"), TripModel::Class());
    EXPECT_EQ(types->getItem("PlainModel"), PlainModel::Class());
    EXPECT_FALSE(types->getItem("MModel"));

    struct Case
    {
        const char* path;
        std::shared_ptr<MType> type;
    } cases[] = {
        {"/work/Trip.TARNE", nullptr},       {"/work/Trip.trip", nullptr}, {"/work/Trip.walk", nullptr},
        {"/work/Trip", PlainModel::Class()}, {"/work/Trip.png", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(factory->findModelFileType(c.path), c.type) << c.path;
    EXPECT_EQ(factory->getModelFileTypes()->getItem(".trip,.walk"), DerivedListModel::Class());
    // Other suites' project types share ".tarne" with TripModel: one of them has it.
    auto tarne = factory->findModelFileType("/work/Trip.tarne");
    ASSERT_TRUE(tarne);
    EXPECT_TRUE(tarne->inherits(MModel::Class()));
    EXPECT_EQ(tarne->findDecoration(Attribute::CustomExtension)->toString(), ".tarne");

    std::vector<std::string> extensions;
    for (const auto& key : factory->getModelFileExtensions())
        extensions.push_back(key->getValue());
    EXPECT_EQ(extensions.size(), factory->getStoredModelFileTypes()->getItemCount());
    EXPECT_NE(std::find(extensions.begin(), extensions.end(), ".tarne"), extensions.end());
}

TEST_F(ModelFactoryTest, CreatesNamedEmptyProjectsThatTheCallerAdds)
{
    EXPECT_FALSE(application->createModel(MModel::Class(), "", ""));
    EXPECT_FALSE(application->createModel(MCompound::Class(), "", ""));
    EXPECT_FALSE(application->createModel(nullptr, "", ""));
    EXPECT_FALSE(application->createModel("/work/a.png"));

    auto unnamed = application->createModel();
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->getType(), TripModel::Class());
    EXPECT_EQ(unnamed->getNameValue(), "TripModel0");
    EXPECT_EQ(unnamed->getPathValue(), "");
    EXPECT_TRUE(unnamed->getIsEmptyValue());
    EXPECT_FALSE(unnamed->getModifiedValue());
    EXPECT_EQ(unnamed->getApplication(), application);
    // The application's one clipboard, not an object of the project.
    ASSERT_TRUE(application->getClipboard());
    EXPECT_EQ(unnamed->getClipboard(), application->getClipboard());
    EXPECT_FALSE(application->getClipboard()->notifyOwner());
    EXPECT_EQ(application->getModelCount(), 0u);

    ASSERT_TRUE(application->addModel(unnamed));
    EXPECT_EQ(application->createModel()->getNameValue(), "TripModel1");
    auto fromFile = application->createModel("/work/Trip.tarne");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getNameValue(), "Trip.tarne");
    EXPECT_EQ(fromFile->getPathValue(), "/work/Trip.tarne");
    EXPECT_EQ(application->createModel(PlainModel::Class(), "/work/folder/", "")->getNameValue(), ".");
    EXPECT_EQ(application->createModel(PlainModel::Class(), "/work/x.tarne", "Given")->getNameValue(),
              "Given");
    // Two unsaved projects never share an autosave file.
    EXPECT_NE(unnamed->getAutoSaveFileName(), application->createModel()->getAutoSaveFileName());
}

TEST_F(ModelFactoryTest, TheApplicationTracksItsOpenModels)
{
    ReflectionProbes::NotificationSwitch on(true);
    auto listener = ChangeCounter::Create();
    application->addObserver(listener);
    auto first = application->createModel(TripModel::Class(), "", "Trip");
    auto second = application->createModel(TripModel::Class(), "", "Tour");
    EXPECT_TRUE(application->addModel(first));
    EXPECT_TRUE(application->addModel(second));
    EXPECT_EQ(listener->inserts, 2);
    EXPECT_EQ(application->getModel(1), second);
    EXPECT_FALSE(application->getModel(2));
    EXPECT_TRUE(application->hasModel(1));
    EXPECT_FALSE(application->hasModel(2));
    EXPECT_TRUE(application->acceptsModel(first));
    EXPECT_TRUE(application->hasModelName("Tour"));
    EXPECT_FALSE(application->hasModelName("tour"));

    // Changes inside a model are the model's to tell: the application passes on only its list's own.
    first->getModelCommands()->addItem(nullptr);
    EXPECT_EQ(listener->inserts, 2);

    // A closed project keeps no undo history.
    auto manager = MTransactionManager::Singleton();
    ASSERT_TRUE(manager->beginTransaction(first, 1));
    first->setNameValue("Renamed");
    ASSERT_TRUE(manager->endTransaction(first, 1));
    ASSERT_TRUE(manager->canRollbackTransaction(first));
    EXPECT_TRUE(application->removeModel(0));
    EXPECT_EQ(listener->removes, 1);
    EXPECT_FALSE(manager->canRollbackTransaction(first));
    EXPECT_EQ(application->getModelCount(), 1u);

    // A project whose identity an open one already has (the same file opened twice) is given its own.
    auto twin = application->createModel(TripModel::Class(), "", "Twin");
    twin->setUUID(MUUID::Create(second->getUUID()->getValue()));
    const std::string secondAutosave = second->getAutoSaveFileName();
    EXPECT_FALSE(application->giveDistinctIdentity(second));
    EXPECT_TRUE(application->addModel(twin));
    EXPECT_EQ(second->getAutoSaveFileName(), secondAutosave);
    EXPECT_NE(twin->getAutoSaveFileName(), secondAutosave);
    EXPECT_FALSE(application->giveDistinctIdentity(twin));

    auto bare = MApplication::Create();
    EXPECT_FALSE(bare->addModel(first));
    EXPECT_EQ(bare->getModelCount(), 0u);
    EXPECT_FALSE(bare->hasModelName("Trip"));
    EXPECT_FALSE(bare->getModelType());
    EXPECT_EQ(application->getModelType(), TripModel::Class());
}

TEST_F(ModelFactoryTest, TheApplicationsModelListGrowsToAPositionSet)
{
    auto first = application->createModel(TripModel::Class(), "", "First");
    auto third = application->createModel(TripModel::Class(), "", "Third");
    EXPECT_TRUE(application->acceptsModel(nullptr));
    ASSERT_TRUE(application->setModel(0, first));
    EXPECT_EQ(application->getModelCount(), 1u);
    // Two past the end: one empty slot between.
    ASSERT_TRUE(application->setModel(2, third));
    EXPECT_EQ(application->getModelCount(), 3u);
    EXPECT_FALSE(application->getModel(1));
    EXPECT_TRUE(application->hasModel(1));
    EXPECT_EQ(application->getModel(2), third);
    EXPECT_FALSE(application->removeModel(3));
    EXPECT_TRUE(application->removeModel(1));
    EXPECT_EQ(application->getModel(1), third);
}

TEST_F(ModelFactoryTest, TheApplicationsTypeNamesItsModelTypeAndCommands)
{
    auto lost = LostApplication::Create();
    EXPECT_FALSE(lost->getModelType());

    // One new command of each command type listed, in the order the type lists them.
    auto commands = lost->getCommands();
    ASSERT_TRUE(commands);
    ASSERT_EQ(commands->getItemCount(), 2u);
    EXPECT_EQ(commands->getItem(0)->getType(), HelpCommand::Class());
    EXPECT_EQ(commands->getItem(1)->getType(), AboutCommand::Class());
    EXPECT_NE(lost->getCommands()->getItem(0), commands->getItem(0));
}
