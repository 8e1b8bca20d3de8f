/*
 * Checks a media library as a tree of files below one root folder: adding, finding by path,
 * removing, the notices it passes on, undo steps and saving. Two helpers build files and folders,
 * and an observer class turns the notices into short strings that the tests compare. Most tests
 * build a bare library of their own, while those on undo and saving wrap one in a MediaProject,
 * because steps and files belong to the project's model. Observers are attached after the set-up,
 * so that the first recorded event is the one under test.
 */
#include "Core/MessageLog.h"
#include "Media/MMediaLibrary.h"
#include "MediaModelTypes.h"
#include "MediaProject.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace NMedia;
using namespace NReflection;
using namespace ZavrekTest;

namespace {

// The paths are made-up text in most tests. The file belongs to no library or folder until the
// test puts it into one.
MMediaFile::Shared fileAt(const std::string& path)
{
    auto file = MMediaFile::Create();
    file->setPath(MString::Create(path));
    return file;
}

MMediaDirectory::Shared folderIn(const MMediaDirectory::Shared& parent, const std::string& name)
{
    auto folder = MMediaDirectory::Create();
    folder->setNameValue(name);
    // An ASSERT macro returns without a value and so cannot stand in a function that returns
    // something. A refused child is therefore recorded as a failure, and the folder is still
    // handed back.
    EXPECT_TRUE(parent->addChild(folder));
    return folder;
}

// Records what the library tells its observers.
class LibraryObserver : public MObjectVector
{
    ZAVREK_CLASS(LibraryObserver, MObjectVector, ZAVREK_NO_FIELDS)

public:
    // Both lists grow together: entry i of events and entry i of senders come from the same
    // notice. An event reads as kind, colon and type name, for example "insert:MMediaFile".
    std::vector<std::string> events;
    std::vector<MObject::Shared> senders;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared&, uint64_t, const std::string&,
                      const MObject::Shared& item) override
    {
        events.push_back("insert:" + item->getType()->getNameValue());
        senders.push_back(source);
        return true;
    }
    bool handleChange(const MObject::Shared& source, const MObject::Shared&, const std::string&,
                      const MObject::Shared& item) override
    {
        // A change may arrive without an item and is then recorded as "change:-".
        events.push_back("change:" + (item ? item->getType()->getNameValue() : std::string("-")));
        senders.push_back(source);
        return true;
    }
    bool handleRemove(const MObject::Shared& source, const MObject::Shared&, const std::string&,
                      const MObject::Shared& item) override
    {
        events.push_back("remove:" + item->getType()->getNameValue());
        senders.push_back(source);
        return true;
    }
};

} // namespace

ZAVREK_DEFINE_CLASS(LibraryObserver, "MObjectVector", ZAVREK_NO_FIELDS)

TEST(MediaLibrary, NewLibraryHasAnEmptyRoot)
{
    auto library = MMediaLibrary::Create();
    ASSERT_TRUE(library->getMediaObjects());
    EXPECT_EQ(library->getMediaObjects()->getChildCount(), 0u);
    EXPECT_EQ(library->getMediaObjects()->getOwner(), library);
    EXPECT_EQ(library->findMediaFile("/a.png"), nullptr);
    EXPECT_EQ(library->findMediaFile(""), nullptr);
    EXPECT_FALSE(library->addMedia(nullptr));
    EXPECT_FALSE(library->removeMedia(nullptr));

    auto type = MMediaLibrary::Class();
    EXPECT_EQ(type->getAncestor()->getNameValue(), "MModelLibrary");
    auto widget = MString::Cast(type->getDecoration("UI.Widget"));
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->getValue(), "WMediaLibrary");
    EXPECT_TRUE(MMediaDirectory::Class()->getFieldDef("ModelLibrary")->getIsReferenceValue());
}

TEST(MediaLibrary, AddAppendsToTheRootAndLinksTheLibrary)
{
    auto library = MMediaLibrary::Create();
    auto root = library->getMediaObjects();
    // The folder takes index 0, so finding the files at 1 and 2 shows that adding appends and does
    // not put new media in front.
    auto sub = folderIn(root, "sub");
    auto a = fileAt("/pics/a.png");
    auto b = fileAt("/pics/b.png");
    ASSERT_TRUE(library->addMedia(a));
    ASSERT_TRUE(library->addMedia(b));
    ASSERT_EQ(root->getChildCount(), 3u);
    EXPECT_EQ(root->getChild(1), a);
    EXPECT_EQ(root->getChild(2), b);
    EXPECT_EQ(a->getModelLibrary(), library);
    (void)sub;
}

TEST(MediaLibrary, FindsByResolvedPathByteForByte)
{
    auto library = MMediaLibrary::Create();
    auto root = library->getMediaObjects();
    auto deep = folderIn(folderIn(folderIn(root, "one"), "two"), "three");
    auto first = fileAt("/data/Pics/A.png");
    ASSERT_TRUE(deep->addChild(first));
    // The file goes in through its folder and not through addMedia, so the test sets the link to
    // the library itself.
    first->setModelLibrary(library);
    // The same path is used twice on purpose. The root now holds "one" and then this file, and a
    // depth-first search goes down one/two/three before it reaches the second child. A search
    // level by level would return this file instead.
    auto second = fileAt("/data/Pics/A.png");
    ASSERT_TRUE(library->addMedia(second));

    EXPECT_EQ(library->findMediaFile("/data/Pics/A.png"), first) << "the first in depth-first order";
    EXPECT_EQ(library->findMediaFile("/data/pics/a.png"), nullptr) << "letter case counts";
    // A doubled or trailing slash makes a different path: neither is tidied away before the
    // comparison.
    EXPECT_EQ(library->findMediaFile("/data/Pics//A.png"), nullptr);
    EXPECT_EQ(library->findMediaFile("/data/Pics/A.png/"), nullptr);
}

TEST(MediaLibrary, BothSidesAreResolvedBeforeTheyAreCompared)
{
    auto library = MMediaLibrary::Create();
    const auto folders = library->getResolveFolders();
    ASSERT_FALSE(folders.documents.empty());
    // One file is stored with the folder variable and backslashes, the other as an absolute path,
    // and each is then looked up in the opposite form. The documents folder must end with its
    // separator for this to work: with "/home/u/" both spellings of the second file come to
    // "/home/u/shots/y.jpg".
    auto stored = fileAt("$MYDOCUMENTS\\shots\\x.jpg");
    ASSERT_TRUE(library->addMedia(stored));
    auto absolute = fileAt(folders.documents + "shots/y.jpg");
    ASSERT_TRUE(library->addMedia(absolute));

    EXPECT_EQ(library->findMediaFile(folders.documents + "shots/x.jpg"), stored);
    EXPECT_EQ(library->findMediaFile("$MYDOCUMENTS/shots/y.jpg"), absolute);
    // Followed step by step, the dots lead out of "shots" and then out of the documents folder, so
    // this names an x.jpg one level above it. The stored shots/x.jpg must not be returned for it.
    EXPECT_EQ(library->findMediaFile("$MYDOCUMENTS\\shots\\..\\..\\x.jpg"), nullptr);
}

TEST(MediaLibrary, AddMediaFileKeepsOneFilePerPath)
{
    ZavrekTest::registerMediaTestTypes();
    auto library = MMediaLibrary::Create();
    auto existing = fileAt("/data/q.png");
    ASSERT_TRUE(library->addMedia(existing));
    const std::string name = existing->getNameValue();
    // The path is already held, so the same object comes back, the count stays at 1 and the name
    // is left as it was.
    auto found = library->addMediaFile("/data/q.png", "");
    EXPECT_EQ(found, existing);
    EXPECT_EQ(library->getMediaObjects()->getChildCount(), 1u);
    EXPECT_EQ(existing->getNameValue(), name);

    // The factory finds no type, or the file cannot be read: nothing is added.
    EXPECT_EQ(library->addMediaFile("/data/none.unknown-ext", ""), nullptr);
    // The type is given by name here, so the missing file is the reason for the failure and not
    // the choice of a type.
    EXPECT_EQ(library->addMediaFile("/data/missing.png", "TestImageMedia"), nullptr);
    EXPECT_EQ(library->getMediaObjects()->getChildCount(), 1u);
}

TEST(MediaLibrary, RemovesAtAnyDepth)
{
    auto library = MMediaLibrary::Create();
    auto root = library->getMediaObjects();
    auto sub = folderIn(root, "sub");
    auto a = fileAt("/a.png");
    ASSERT_TRUE(sub->addChild(a));
    auto b = fileAt("/b.png");
    ASSERT_TRUE(library->addMedia(b));
    // The call goes to the library although the file lies in a subfolder; the file must be gone
    // from that folder, while the root keeps "sub" and b.
    EXPECT_TRUE(library->removeMedia(a));
    EXPECT_EQ(sub->getChildCount(), 0u);
    EXPECT_EQ(root->getChildCount(), 2u);
    // Removing a file that the library does not hold counts as success and changes nothing. In the
    // first test only a null pointer gives false.
    EXPECT_TRUE(library->removeMedia(fileAt("/elsewhere.png")));
    EXPECT_EQ(root->getChildCount(), 2u);
}

TEST(MediaLibrary, RelaysChangesOfMediaAndFoldersOnly)
{
    auto library = MMediaLibrary::Create();
    auto sub = folderIn(library->getMediaObjects(), "sub");
    auto observer = LibraryObserver::Create();
    library->addObserver(observer);

    auto file = fileAt("/x/one.png");
    ASSERT_TRUE(sub->addChild(file));
    ASSERT_EQ(observer->events.size(), 1u);
    EXPECT_EQ(observer->events[0], "insert:MMediaFile");
    // The insert happened in the folder "sub", yet the sender is the library: observers of the
    // library see it as the source, whatever the depth.
    EXPECT_EQ(observer->senders[0], library);

    file->setPathValue("/x/two.png");
    file->setNameValue("renamed");
    EXPECT_EQ(observer->events.size(), 1u) << "changes of plain values inside a media object are not relayed";

    auto folder = folderIn(sub, "inner");
    ASSERT_EQ(observer->events.size(), 2u);
    EXPECT_EQ(observer->events[1], "insert:MMediaDirectory");
    EXPECT_TRUE(library->removeMedia(file));
    ASSERT_EQ(observer->events.size(), 3u);
    EXPECT_EQ(observer->events[2], "remove:MMediaFile");
    (void)folder;
}

// Its own observers (a view of the object) hear of a rename, which the library keeps to itself.
TEST(MediaLibrary, AMediaObjectTellsItsOwnObserversOfItsChanges)
{
    auto library = MMediaLibrary::Create();
    auto file = fileAt("/x/one.png");
    ASSERT_TRUE(library->addMedia(file));
    auto libraryObserver = LibraryObserver::Create();
    library->addObserver(libraryObserver);
    auto fileObserver = LibraryObserver::Create();
    // Both observers are attached after addMedia, so neither has an insert in its list when the
    // rename comes.
    file->addObserver(fileObserver);

    file->setNameValue("renamed");
    ASSERT_EQ(fileObserver->events.size(), 1u);
    EXPECT_EQ(fileObserver->senders[0], file);
    EXPECT_TRUE(libraryObserver->events.empty());
}

// A path set to the text it has is no edit inside a project's history, as adding a file the library holds
// already sets it: no step, the redo the user was waiting for stays, and nobody is told. Outside every
// history such a set is announced as before.
TEST(MediaLibrary, APathSetToTheTextItHasIsNoUndoStep)
{
    const auto manager = MTransactionManager::Singleton();
    auto project = MediaProject::Create();
    auto file = fileAt("/x/one.png");
    // Whatever the change does between begin and end becomes at most one step of the project's
    // history. An ASSERT that fails in here leaves only the lambda, not the whole test.
    const auto edit = [&](const std::function<void()>& change) {
        ASSERT_TRUE(manager->beginTransaction(project.model, 5));
        change();
        ASSERT_TRUE(manager->endTransaction(project.model, 5));
    };
    edit([&] { ASSERT_TRUE(project.library->addMedia(file)); });
    edit([&] { file->setPathValue("/x/two.png"); });
    // Takes back the second edit only. The path is "/x/one.png" again, and the change to
    // "/x/two.png" waits as a redo.
    ASSERT_TRUE(manager->rollbackTransaction(project.model));
    ASSERT_EQ(file->getPathValue(), "/x/one.png");
    auto observer = LibraryObserver::Create();
    file->addObserver(observer);

    edit([&] { file->setPathValue("/x/one.png"); });
    EXPECT_TRUE(observer->events.empty()) << "nobody is told of a change";
    EXPECT_TRUE(manager->canCommitTransaction(project.model)) << "the redo waits still";
    // If the edit above had left a step, this would take back that empty step. As it left none,
    // the add itself is undone and nothing remains to roll back.
    ASSERT_TRUE(manager->rollbackTransaction(project.model));
    EXPECT_FALSE(manager->canRollbackTransaction(project.model)) << "the add was the only step before";
    // The first call redoes the add, the second the path change, which proves that the redo
    // survived the edit without effect.
    ASSERT_TRUE(manager->commitTransaction(project.model));
    ASSERT_TRUE(manager->commitTransaction(project.model));
    EXPECT_EQ(file->getPathValue(), "/x/two.png");
    // The manager is a singleton and outlives this test, so the project's steps are dropped here.
    manager->clearTransactions(project.model.get());

    // This file is in no project, so no history takes part, and setting the same text gives one
    // event.
    auto loose = fileAt("/x/loose.png");
    auto looseObserver = LibraryObserver::Create();
    loose->addObserver(looseObserver);
    loose->setPathValue("/x/loose.png");
    EXPECT_EQ(looseObserver->events.size(), 1u);
}

// A folder put into itself or into a folder of its own makes a project that saves but never opens again.
TEST(MediaLibrary, FoldersNeverHoldThemselvesSoEveryProjectThatSavesReopens)
{
    registerMediaTestTypes();
    ScratchFolder folder;
    MediaProject project = MediaProject::Create();
    auto root = project.library->getMediaObjects();
    auto trip = folderIn(root, "trip");
    auto day = folderIn(trip, "day one");
    ASSERT_TRUE(day->addChild(fileAt("/pics/a.png")));
    // The tree is root/trip/day one. The pairs try a folder in itself, its parent in it and its
    // grandparent in it, so the check has to look further up than one level.
    for (const auto& [into, child] : {std::make_pair(day, day), std::make_pair(day, trip),
                                      std::make_pair(day, root), std::make_pair(trip, trip)}) {
        const uint64_t count = into->getChildCount();
        EXPECT_FALSE(into->acceptsChild(child)) << into->getNameValue() << " <- " << child->getNameValue();
        EXPECT_FALSE(into->addChild(child));
        // Both folders used as targets already have a child at index 0, so this tries to replace
        // an existing child, a second way in besides adding.
        EXPECT_FALSE(into->setChild(0, child));
        EXPECT_EQ(into->getChildCount(), count);
    }
    // A folder may be held by a second folder that does not lie below it.
    auto other = folderIn(root, "other");
    // From here on "day one" hangs below both "trip" and "other". That is no cycle, so it is
    // allowed and must survive saving.
    EXPECT_TRUE(other->addChild(day));

    const std::string path = folder.path() + "/folders.qob";
    project.model->setPathValue(path);
    ASSERT_TRUE(project.model->save(nullptr)) << project.model->messages().errorText();
    NCore::MessageLog error;
    MObject::Shared read;
    ASSERT_TRUE(
        MSerializerFactory::Singleton()->readAs(path, TestProjectModel::Class(), read, nullptr, &error))
        << error;
    MediaProject reopened = MediaProject::From(TestProjectModel::Cast(read));
    ASSERT_TRUE(reopened.library);
    auto folders = reopened.library->getMediaObjects()->getAllChildDirectories();
    EXPECT_EQ(folders->getItemCount(), root->getAllChildDirectories()->getItemCount());
    // There is one file, a.png, but it is reached once through trip and once through other, so the
    // walk counts 2.
    EXPECT_EQ(reopened.library->getMediaObjects()->getAllChildItems()->getItemCount(), 2u);
}
