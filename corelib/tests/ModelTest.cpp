/*
 * Checks a project model together with a working application object: flags, change reports,
 * autosave and save, path forms, preferences and the task queue. The fixture defines a serializer
 * alias and sets up an application before a test body runs, and newModel attaches a TripModel to
 * it, because the autosave folder, the documents folder and the preference fallback come from the
 * application. The tests then drive the model through its setters and read the outcome from the
 * flags, a ChangeCounter, the transaction stack or files on disk. Autosave depends on both the
 * modified and the empty flag, so the order in which a test sets them matters.
 */
#include "ApplicationProbes.h"
#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Core/File.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Process/MTaskQueue.h"
#include "ProjectTypeRegistration.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MInteger.h"
#include "Reflection/MString.h"
#include "Reflection/MTransaction.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MTransactionStack.h"
#include "ReflectionProbes.h"
#include "Runtime/MPreferenceManager.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

using namespace NModel;
using namespace NReflection;
using namespace ApplicationProbes;

namespace ModelTestTypes {

class TwoExtensionModel : public MModel
{
    ZAVREK_CLASS(TwoExtensionModel, MModel, ZAVREK_NO_FIELDS)
};

// The decoration holds two extensions in one comma-separated string. The autosave name is expected
// to use the part before the comma, ".trip".
ZAVREK_DEFINE_CLASS(TwoExtensionModel, "MModel", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::CustomExtension, MString::Create(".trip,.tour"));)

} // namespace ModelTestTypes

using namespace ModelTestTypes;

namespace {

// The constant is here for the side effect of its initializer, which hands over a callback that
// asks for the class's type object.
const bool modelTestTypesRegistered =
    ZavrekTest::ProjectTypeRegistration::add([] { TwoExtensionModel::Class(); });

class ModelTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so tests may use the application
    // without checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(MSerializerFactory::Singleton()->defineSerializerAlias("tarne", "qoz"));
        application = MApplication::Create();
        ASSERT_TRUE(application->setup());
    }
    // The application has to be attached before a test asks for autosave names, $MYDOCUMENTS paths
    // or inherited preferences.
    std::shared_ptr<TripModel> newModel()
    {
        auto model = TripModel::Create();
        model->setApplication(application);
        return model;
    }

    // Members are built in this order, before SetUp creates the application, and destroyed in
    // reverse, so the fixture lets go of the application before the switch and the folders.
    ScratchUserFolders folders;
    ReflectionProbes::NotificationSwitch notifications{true};
    std::shared_ptr<MApplication> application;
};

} // namespace

TEST_F(ModelTest, ANewModelIsEmptyUnmodifiedAndHasAnIdentityOfItsOwn)
{
    auto model = newModel();
    EXPECT_TRUE(model->getIsEmptyValue());
    EXPECT_FALSE(model->getModifiedValue());
    EXPECT_EQ(model->getPathValue(), "");
    EXPECT_EQ(model->getPathDir(), "");
    ASSERT_TRUE(model->getModelCommands());
    EXPECT_EQ(model->getModelCommands()->getItemCount(), 0u);
    EXPECT_EQ(model->getCommands(), model->getModelCommands());
    ASSERT_TRUE(model->getPreferences());
    EXPECT_TRUE(model->isRootOwner());
    EXPECT_FALSE(model->getLibraries());
    EXPECT_EQ(model->getApplication(), application);
    // The model refers to its application; it never becomes its owner.
    EXPECT_FALSE(application->getOwner());
    ASSERT_TRUE(model->getUUID());
    EXPECT_NE(model->getUUID()->getValue(), MUUID::nil());
    // The second model is a temporary that lives until the end of this statement, long enough for
    // its identity text to be compared.
    EXPECT_NE(model->getUUID()->getString(), newModel()->getUUID()->getString());
}

TEST_F(ModelTest, ChangesFromBelowMarkTheModelModifiedAndNotEmpty)
{
    auto model = newModel();
    auto listener = ChangeCounter::Create();
    model->addObserver(listener);

    // The model's own members and its preferences leave the flags alone.
    model->setPathValue("/work/p.tarne");
    model->getPreferences()->addPreference("Own", MInteger::Create(1));
    EXPECT_FALSE(model->getModifiedValue());
    EXPECT_TRUE(model->getIsEmptyValue());

    // The listener was attached before the preference was added, yet it ends at one insert: the
    // command is counted and the preference is not.
    model->getModelCommands()->addItem(NCommand::MCommand::Create());
    EXPECT_TRUE(model->getModifiedValue());
    EXPECT_FALSE(model->getIsEmptyValue());
    EXPECT_EQ(listener->inserts, 1);
}

TEST_F(ModelTest, SettingModifiedAlwaysRecordsAndAnnounces)
{
    auto model = newModel();
    auto listener = ChangeCounter::Create();
    model->addObserver(listener);
    auto manager = MTransactionManager::Singleton();
    ASSERT_TRUE(manager->beginTransaction(model, 1));
    // The second call stores the value already there. A setter that skipped equal values would
    // leave one change and one action instead of the two expected below.
    model->setModifiedValue(true);
    model->setModifiedValue(true);
    ASSERT_TRUE(manager->endTransaction(model, 1));
    EXPECT_TRUE(model->getModifiedValue());
    EXPECT_EQ(listener->changes, 2);
    // The manager hands the stack out under a more general type, so the cast is needed to reach
    // the current transaction and its actions.
    auto stack = std::dynamic_pointer_cast<MTransactionStack>(manager->getTransactionStack(model));
    ASSERT_TRUE(stack);
    ASSERT_TRUE(stack->getCurrentTransaction());
    EXPECT_EQ(stack->getCurrentTransaction()->getActions()->getItemCount(), 2u);
    // The manager is a singleton that outlives this test, so what it recorded for the model is
    // cleared while the model still exists.
    manager->clearTransactions(model.get());
}

TEST_F(ModelTest, AutosaveWritesOnlyAModifiedProjectThatIsNotEmpty)
{
    auto model = newModel();
    const std::string autosave = model->getAutoSaveFileName();
    EXPECT_EQ(autosave,
              application->getProductUserAutoSaveDir() + model->getUUID()->getString() + "-autosave.tarne");
    // The refusals walk through the flag pairs: unmodified and empty, modified and empty, then
    // unmodified and not empty. The remaining pair, modified and not empty, is the one that
    // writes.
    EXPECT_FALSE(model->autoSave());
    model->setModifiedValue(true);
    EXPECT_FALSE(model->autoSave());
    model->setIsEmptyValue(false);
    model->setModifiedValue(false);
    EXPECT_FALSE(model->autoSave());
    // Checked after the three refusals, so a call that answered false but still left a file behind
    // would be caught.
    EXPECT_FALSE(NCore::File::exists(autosave));

    model->setModifiedValue(true);
    EXPECT_TRUE(model->autoSave()) << model->messages().errorText();
    EXPECT_TRUE(NCore::File::isFile(autosave));
    // Autosave touches neither flag nor the project file.
    EXPECT_TRUE(model->getModifiedValue());
    EXPECT_FALSE(model->getIsEmptyValue());

    // A failed save keeps the autosave; a good one removes it.
    EXPECT_FALSE(model->save(nullptr));
    EXPECT_TRUE(model->messages().hasErrors());
    EXPECT_TRUE(NCore::File::isFile(autosave));
    model->setPathValue(folders.home() + "/Trip.tarne");
    EXPECT_TRUE(model->save(nullptr)) << model->messages().errorText();
    EXPECT_TRUE(NCore::File::isFile(folders.home() + "/Trip.tarne"));
    EXPECT_FALSE(NCore::File::exists(autosave));
    // A successful save leaves the modified flag set, so code that wants it cleared after saving
    // has to do that itself.
    EXPECT_TRUE(model->getModifiedValue());
    // Without an autosave file the save is just as good.
    EXPECT_TRUE(model->save(nullptr));
}

TEST_F(ModelTest, AutosaveNamesComeFromTheIdentityAndTheFirstExtension)
{
    auto two = TwoExtensionModel::Create();
    two->setApplication(application);
    const std::string folder = application->getProductUserAutoSaveDir();
    // With ".trip,.tour" as the decoration the name ends in "-autosave.trip".
    EXPECT_EQ(two->getAutoSaveFileName(), folder + two->getUUID()->getString() + "-autosave.trip");
    // The base model class yields no extension here, so its autosave name stops after "-autosave".
    auto plain = MModel::Create();
    plain->setApplication(application);
    EXPECT_EQ(plain->getAutoSaveFileName(), folder + plain->getUUID()->getString() + "-autosave");
    // A name read from a file plays no part, whatever it holds.
    plain->setNameValue("../../evil");
    EXPECT_EQ(plain->getAutoSaveFileName(), folder + plain->getUUID()->getString() + "-autosave");
}

TEST_F(ModelTest, PathsInsideTheProjectFolderAreRelativeToIt)
{
    auto model = newModel();
    // Without a project path there is no folder to put in place of $PROJECT, so the text comes
    // back unchanged.
    EXPECT_EQ(model->makeAbsolutePath("$PROJECT/img/a.png"), "$PROJECT/img/a.png");
    model->setPathValue("/work/trip/p.tarne");
    EXPECT_EQ(model->getPathDir(), "/work/trip");
    struct Case
    {
        std::string path, relative;
    } cases[] = {
        {"/work/trip/img/a.png", "$PROJECT/img/a.png"},
        {"/work/trip/a.png", "$PROJECT/a.png"},
        // A neighbouring folder whose name starts like the project's is not inside it.
        {"/work/trip2/a.png", "/work/trip2/a.png"},
        // Linux names are case-sensitive.
        {"/work/Trip/a.png", "/work/Trip/a.png"},
        {"/elsewhere/a.png", "/elsewhere/a.png"},
    };
    // Rows inside the folder convert both ways. Rows outside it hold the same text twice, so both
    // calls must hand them back as they are.
    for (const auto& c : cases) {
        EXPECT_EQ(model->makeRelativePath(c.path), c.relative) << c.path;
        EXPECT_EQ(model->makeAbsolutePath(c.relative), c.path) << c.relative;
    }
    // Stored Windows forms read their backslashes as separators.
    EXPECT_EQ(model->makeAbsolutePath("$PROJECT\\img\\a.png"), "/work/trip/img/a.png");
    // A form that would leave the project folder names nothing.
    EXPECT_EQ(model->makeAbsolutePath("$PROJECT/../../etc/passwd"), "");
    // Parent steps are resolved before the folder check: img/.. cancels out and stays inside
    // /work/trip, while the two steps up in the previous form end at /etc/passwd, outside it.
    EXPECT_EQ(model->makeAbsolutePath("$PROJECT/img/../a.png"), "/work/trip/a.png");
    // The file name is appended directly, so the documents folder text has to end with its own
    // separator for these two forms to match.
    const std::string documents = application->getProductUserDocumentsDir();
    EXPECT_EQ(model->makeRelativePath(documents + "b.png"), "$MYDOCUMENTS/b.png");
    EXPECT_EQ(model->makeAbsolutePath("$MYDOCUMENTS/b.png"), documents + "b.png");
}

TEST_F(ModelTest, PreferencesFallBackOnTheApplication)
{
    auto model = newModel();
    application->addPreference("Shared", MInteger::Create(1));
    application->addPreference("Both", MInteger::Create(2));
    // The call may answer false as long as the model's own preferences hold the key afterwards.
    EXPECT_TRUE(model->addPreference("Both", MInteger::Create(3)) ||
                model->getPreferences()->hasPreference("Both"));
    EXPECT_EQ(std::static_pointer_cast<MInteger>(model->getPreference("Shared"))->getValue(), 1);
    // Both the application, with 2, and the model, with 3, know this key, and the model's value
    // wins. "Shared" exists in the application alone and is found there.
    EXPECT_EQ(std::static_pointer_cast<MInteger>(model->getPreference("Both"))->getValue(), 3);
    EXPECT_FALSE(model->getPreference("Neither"));
    // Adding to the model must not write through to the application: its entry may be absent or
    // hold another value, but not the model's 3.
    EXPECT_FALSE(application->getPreferences()->hasPreference("Both") &&
                 std::static_pointer_cast<MInteger>(application->getPreference("Both"))->getValue() == 3);
}

TEST_F(ModelTest, TheTaskQueueIsMadeOnceAndEndsWithTheModel)
{
    auto model = newModel();
    auto queue = model->getTaskQueue();
    ASSERT_TRUE(queue);
    EXPECT_EQ(model->getTaskQueue(), queue);
    EXPECT_EQ(queue->getProcessIdValue(), 1000u);
    EXPECT_FALSE(queue->getRandomOrderValue());
    EXPECT_TRUE(queue->getProcessThread());
    // A copy of the model has no queue of its own to end.
    {
        // The copy is destroyed at the closing brace. If its destructor ended the original's
        // queue, the thread check after the block would fail.
        auto copy = TripModel::Create(*model);
        EXPECT_EQ(copy->getApplication(), application);
    }
    EXPECT_TRUE(queue->getProcessThread());
    // The local queue pointer keeps the queue object alive after the model is gone, so the test
    // can still see that its thread has ended.
    model.reset();
    EXPECT_FALSE(queue->getProcessThread());
}
