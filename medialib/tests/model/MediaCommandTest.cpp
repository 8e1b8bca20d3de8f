/*
 * Runs the media library's import, removal, folder and document commands against a project built
 * for each test and small PNG files in a scratch folder. The outcome is read back from the
 * library's folder tree, the project's modified flag, the command and the task. A command carries
 * its files, target and results, while warnings and questions to the user collect in the task that
 * isActive, validate and execute receive. Two helper types hook into the object model through
 * static members, one capping how many items a container takes and one counting walks of the
 * project. That static state outlives a test, so the tests that use it set or reset it themselves.
 */
#include "Command/MCommandVector.h"
#include "Command/MModelCommand.h"
#include "Media/CImportMedia.h"
#include "Media/MComposedMediaChannels.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Media/MediaCommands.h"
#include "Media/UnreadFiles.h"
#include "MediaModelTypes.h"
#include "MediaProject.h"
#include "Process/MTask.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContainerValidator.h"
#include "Reflection/MContext.h"
#include "Reflection/MTransactionManager.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <sys/stat.h>

using namespace NMedia;
using namespace NReflection;
using namespace ZavrekTest;

namespace {

// Refuses to let a folder hold more than two items while the tests ask it to.
class TestFolderValidator : public NReflection::MContainerValidator
{
    // The macro pairs with ZAVREK_DEFINE_CLASS further down, which has to stand outside the
    // unnamed namespace's closing brace and repeat the same field argument.
    ZAVREK_CLASS(TestFolderValidator, NReflection::MContainerValidator, ZAVREK_NO_FIELDS)

public:
    // Off by default because the validator is attached to the class of object vectors and no test
    // here detaches it. While this is false the answer is that of the base class alone.
    static bool limit;
    bool canAddItem(const MObject::Shared& item) override
    {
        // The count is taken before the item goes in, so a container holding 1 item still accepts
        // a second, and one holding 2 refuses the third. Without a container target the limit does
        // not apply and the base class decides.
        const auto container = getContainerTarget();
        return MContainerValidator::canAddItem(item) && !(limit && container && container->count() >= 2);
    }
};
bool TestFolderValidator::limit = false;

// An item of the project that counts how often a walk of the project looks into it.
class WalkCounter : public NModel::MModelItem
{
    ZAVREK_CLASS(WalkCounter, NModel::MModelItem, ZAVREK_NO_FIELDS)

public:
    // Shared by all instances, so a test sets it to zero right before the walk it wants to
    // measure.
    static int visits;
    // Relies on a walk asking each item for its count on the way down. The returned value is the
    // base class's, so the counter does not alter what the walk finds.
    uint64_t count() override
    {
        ++visits;
        return MModelItem::count();
    }
};
int WalkCounter::visits = 0;

// A project with a media library and a folder of small pictures.
struct ImportFixture : ::testing::Test
{
    // A failed ASSERT in SetUp makes googletest skip the test body, so the tests may take the
    // project and all four picture files for granted.
    void SetUp() override
    {
        registerMediaTestTypes();
        project = MediaProject::Create();
        // Every picture gets the same pixels, with a largest value of 3*40 + 2*20 + 2*10 = 180, so
        // the mask never cuts anything off. Tests can therefore tell the four files apart by path
        // but not by content.
        for (int i = 0; i < 4; ++i) {
            paths.push_back(folder.path() + "/picture" + std::to_string(i) + ".png");
            ASSERT_TRUE(writePng(paths.back(), 4, 3, 3, [](unsigned x, unsigned y, unsigned c) {
                return (x * 40 + y * 20 + c * 10) & 255;
            }));
        }
    }

    // Builds a fresh command with a string list of its own. A test needs a new one for each
    // import, because a successful execute empties the command's file list, so running the same
    // command again would import nothing.
    CImportMedia::Shared importer(const std::vector<std::string>& files)
    {
        auto command = CImportMedia::Create();
        command->setTarget(project.library);
        auto list = MStringList::Create();
        list->getVector() = files;
        command->setFiles(list);
        return command;
    }

    // Declared first and so destroyed last, after the project whose media refer to files in this
    // folder.
    ScratchFolder folder;
    MediaProject project;
    std::vector<std::string> paths;
};

// Leaving out the selection stands for a user who selected nothing. Keep the returned task in a
// variable when warnings or confirmations are to be checked, since they are stored there and not
// in the command.
NProcess::MTask::Shared runTask(const NCommand::MCommand::Shared& command,
                                const std::vector<MObject::Shared>& selection = {})
{
    return selectionTask(command, selection);
}

} // namespace

// The string is the reflected name of the ancestor and has to agree with the C++ base class given
// in the declaration above.
ZAVREK_DEFINE_CLASS(TestFolderValidator, "MContainerValidator", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(WalkCounter, "MModelItem", ZAVREK_NO_FIELDS)

TEST_F(ImportFixture, ImportsIntoTheRootAndFindsWhatIsThere)
{
    // Four entries cover the cases in one run: two new files, a repeat of the first, and a path
    // with an unsupported ending where no file exists.
    auto command = importer({paths[0], paths[1], paths[0], folder.path() + "/none.xyz"});
    auto task = runTask(command);
    EXPECT_TRUE(command->isActive(task));
    EXPECT_TRUE(command->validate(task));
    ASSERT_TRUE(command->execute(task));
    auto imported = command->getImportedMedia();
    // The repeat yields an entry of its own while the last path yields none, hence 3 results for 4
    // paths. The library holds 2 children, as the repeat refers to the object already filed.
    ASSERT_EQ(imported->getItemCount(), 3u);
    EXPECT_EQ(imported->getItem(0), imported->getItem(2))
        << "the second look-up finds the file filed by the first";
    EXPECT_NE(imported->getItem(0), imported->getItem(1));
    EXPECT_EQ(project.library->getMediaObjects()->getChildCount(), 2u);
    EXPECT_TRUE(project.model->getModifiedValue());
    // The list is emptied by execute, and a command with an empty list still validates.
    EXPECT_EQ(command->getFiles()->getItemCount(), 0u);
    EXPECT_TRUE(command->validate(task));

    // A separate command for a known path returns the object filed by the earlier command, so the
    // look-up covers the library and not just the files of the running import.
    auto again = importer({paths[1]});
    ASSERT_TRUE(again->execute(runTask(again)));
    EXPECT_EQ(again->getImportedMedia()->getItem(0), imported->getItem(1));
}

// The import looks its paths up in one walk of the library; it must find what the library's look-up finds
// at each step: the first file depth first, a macro path by what it stands for, another library's file by
// its own resolved path, and a file the import itself filed ahead of an older one of the same path.
TEST_F(ImportFixture, FindsForEveryPathWhatTheLibraryLookUpFinds)
{
    // The folder string ends in a separator, which is why "p" is appended directly here, while the
    // macro path below writes the slash out.
    const auto folders = project.library->getResolveFolders();
    ASSERT_FALSE(folders.documents.empty());
    // The result is not checked because create_directories returns false when the folder is
    // already there, which is fine for a repeated run.
    std::filesystem::create_directories(folders.documents + "p");
    ASSERT_TRUE(
        writePng(folders.documents + "p/c.png", 2, 2, 3, [](unsigned, unsigned, unsigned) { return 9; }));
    auto fileAt = [](const std::string& path) {
        auto file = MMediaFile::Create();
        file->setPath(MString::Create(path));
        return file;
    };
    auto root = project.library->getMediaObjects();
    // The tree ends up with early (empty) ahead of deep, and deep was added before second. A
    // depth-first walk thus meets first, inside deep, before second, although both carry paths[0].
    auto early = MMediaDirectory::Create();
    auto deep = MMediaDirectory::Create();
    ASSERT_TRUE(root->addChild(early));
    ASSERT_TRUE(root->addChild(deep));
    auto first = fileAt(paths[0]);
    first->setModelLibrary(project.library);
    ASSERT_TRUE(deep->addChild(first));
    auto second = fileAt(paths[0]);
    auto older = fileAt("$MYDOCUMENTS/p/c.png");
    auto foreign = fileAt(paths[1]);
    ASSERT_TRUE(project.library->addMedia(second) && project.library->addMedia(older));
    ASSERT_TRUE(root->addChild(foreign));
    MediaProject other = MediaProject::Create();
    // Set after addChild, so the file sits in this library's tree but ends up naming the other
    // library as its own. Its path then has to be resolved through that other library.
    foreign->setModelLibrary(other.library);

    // With early selected, new files go there. Entries 0 and 1 find first and foreign. The
    // spelling with "/./" matches no filed path, so entry 2 is filed as a new object. Entry 3
    // finds that object and not older, since early comes sooner in the walk. Entry 4 is new and
    // entry 5 finds it again, which leaves 2 children in early.
    auto command = importer({paths[0], paths[1], folders.documents + "p/./c.png",
                             folders.documents + "p/c.png", paths[2], paths[2]});
    ASSERT_TRUE(command->execute(runTask(command, {early})));
    const auto imported = command->getImportedMedia();
    ASSERT_EQ(imported->getItemCount(), 6u);
    EXPECT_EQ(imported->getItem(0), first);
    EXPECT_EQ(imported->getItem(1), foreign);
    ASSERT_EQ(early->getChildCount(), 2u);
    const auto dotted = early->getChild(0);
    EXPECT_EQ(imported->getItem(2), dotted);
    // The object filed under the dotted spelling answers to the plain path afterwards, so the
    // library compares resolved paths here and not the text that was imported.
    EXPECT_EQ(project.library->findMediaFile(folders.documents + "p/c.png"), dotted);
    EXPECT_EQ(imported->getItem(3), dotted) << "filed ahead of the older file of the same path";
    EXPECT_EQ(imported->getItem(4), early->getChild(1));
    EXPECT_EQ(imported->getItem(5), imported->getItem(4));
}

TEST_F(ImportFixture, EmptyImportChangesNothing)
{
    // Cleared by hand so that the check below reflects the command alone and not what building the
    // project did to the flag.
    project.model->setModifiedValue(false);
    auto command = importer({});
    ASSERT_TRUE(command->execute(runTask(command)));
    EXPECT_EQ(command->getImportedMedia()->getItemCount(), 0u);
    EXPECT_FALSE(project.model->getModifiedValue());

    auto known = importer({paths[0]});
    ASSERT_TRUE(known->execute(runTask(known)));
    project.model->setModifiedValue(false);
    // One path is already filed and the other names a file that was never written, so the import
    // succeeds with one result and has nothing to add. Finding known media must not mark the
    // project as modified.
    auto repeat = importer({paths[0], folder.path() + "/unreadable.png"});
    ASSERT_TRUE(repeat->execute(runTask(repeat)));
    EXPECT_EQ(repeat->getImportedMedia()->getItemCount(), 1u);
    EXPECT_FALSE(project.model->getModifiedValue()) << "nothing new was filed";
}

TEST_F(ImportFixture, RefusedFileIsSkippedWithAWarning)
{
    // The folders' child lists get a validator that takes two items at most.
    MObjectVector::Class()->addAssociate(TestFolderValidator::Class());
    // The cap is lifted again before the first ASSERT. A failing ASSERT leaves the test at once,
    // and the static flag would then stay on and make later tests fail for no visible reason.
    TestFolderValidator::limit = true;
    auto command = importer({paths[0], paths[1], paths[2], paths[3]});
    auto task = runTask(command);
    const bool ran = command->execute(task);
    TestFolderValidator::limit = false;
    ASSERT_TRUE(ran);
    // The first two files fill the folder and the other two are refused. A refusal skips that file
    // but does not fail the command or undo what was filed before it.
    EXPECT_EQ(command->getImportedMedia()->getItemCount(), 2u);
    EXPECT_EQ(project.library->getMediaObjects()->getChildCount(), 2u);
    ASSERT_EQ(task->getWarningsValue().size(), 1u) << "the refused files are named together";
    const std::string warning = task->getWarning(0);
    // Searching backwards from position 0 can match at the very start or nowhere, so a result of 0
    // means the warning begins with this text.
    EXPECT_EQ(warning.rfind("2 files were not imported:\n", 0), 0u) << warning;
    for (const std::string& path : {paths[2], paths[3]})
        EXPECT_NE(warning.find("the media library does not accept \"" + path + "\""), std::string::npos)
            << warning;
}

// Every file the import passes over is named, with why, in one warning; the files it can read are imported
// all the same. The pictures are read by the test media type, which asks the image information as the
// image media do.
TEST_F(ImportFixture, SkippedFilesAreNamedWithTheirReasonInOneWarning)
{
    // Each of these paths runs into a different check, so the reasons in the warning can be
    // matched to their files one by one. Just paths[0] is importable.
    const std::string empty = folder.path() + "/empty.png";
    const std::string text = folder.path() + "/text.png";
    const std::string cut = folder.path() + "/cut.png";
    const std::string other = folder.path() + "/other.jpg";
    const std::string unknown = folder.path() + "/notes.xyz";
    const std::string missing = folder.path() + "/missing.png";
    ASSERT_TRUE(writeBytes(empty, ""));
    ASSERT_TRUE(writeBytes(text, "not a picture"));
    ASSERT_TRUE(writeCutShortPng(cut));
    // A valid picture under the wrong ending: the reason expected below is "is not a JPEG file",
    // so the ending picks the format and the content is then held against it.
    std::filesystem::copy_file(paths[1], other);
    ASSERT_TRUE(writeBytes(unknown, "notes"));
    auto command = importer({paths[0], empty, text, cut, other, unknown, missing});
    auto task = runTask(command);
    ASSERT_TRUE(command->execute(task));
    EXPECT_EQ(command->getImportedMedia()->getItemCount(), 1u);
    ASSERT_EQ(task->getWarningsValue().size(), 1u);
    const std::string warning = task->getWarning(0);
    EXPECT_EQ(warning.rfind("6 files were not imported:\n", 0), 0u) << warning;
    for (const auto& [path, reason] :
         std::vector<std::pair<std::string, std::string>>{{empty, "is empty"},
                                                          {text, "is not a PNG file"},
                                                          {cut, "is cut short"},
                                                          {other, "is not a JPEG file"},
                                                          {unknown, "is of a format that cannot be imported"},
                                                          {missing, "does not exist"}})
        EXPECT_NE(warning.find("\"" + path + "\" " + reason), std::string::npos) << path << "\n" << warning;

    // Thousands of broken files make a warning one can read: the first reasons, then a count.
    std::vector<std::string> many;
    // The indices run from 0 to ListedReasons + 4. The last file named is therefore ListedReasons
    // - 1, the file at ListedReasons is the first left out, and 5 remain for the closing count.
    for (std::size_t i = 0; i < UnreadFiles::ListedReasons + 5; ++i)
        many.push_back(folder.path() + "/none" + std::to_string(i) + ".png");
    auto crowded = importer(many);
    auto crowdedTask = runTask(crowded);
    ASSERT_TRUE(crowded->execute(crowdedTask));
    ASSERT_EQ(crowdedTask->getWarningsValue().size(), 1u);
    const std::string listed = crowdedTask->getWarning(0);
    // The full path makes the search exact: "/none2.png" cannot be found inside "/none20.png",
    // because the ending follows the number directly.
    EXPECT_NE(listed.find(many[UnreadFiles::ListedReasons - 1]), std::string::npos);
    EXPECT_EQ(listed.find(many[UnreadFiles::ListedReasons]), std::string::npos);
    EXPECT_NE(listed.find("\n... and 5 more"), std::string::npos) << listed;
}

// A FIFO named like a picture is no media file: the import passes over it with a warning and never waits
// on it. A folder named like a picture is no picture either; folders are media only of types that take them.
TEST_F(ImportFixture, OnlyRegularFilesAreImported)
{
    // Opening a FIFO for reading normally blocks until some process opens it for writing, so an
    // import that opened this path without checking what kind of file it is could hang.
    const std::string fifo = folder.path() + "/fifo.png";
    const std::string directory = folder.path() + "/folder.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    auto command = importer({paths[0], fifo, directory, paths[1]});
    auto task = runTask(command);
    // Set from inside the lambda, because the helper's return value tells whether anything waited
    // on the FIFO, not whether the command succeeded.
    bool ran = false;
    EXPECT_TRUE(runsWithoutWaitingOn(fifo, [&] { ran = command->execute(task); }));
    ASSERT_TRUE(ran);
    // The two pictures stand before and after the odd entries, so a count of 2 also shows that the
    // import carries on past them.
    ASSERT_EQ(command->getImportedMedia()->getItemCount(), 2u);
    EXPECT_EQ(project.library->getMediaObjects()->getChildCount(), 2u);
    ASSERT_EQ(task->getWarningsValue().size(), 1u);
    EXPECT_NE(task->getWarningsValue()[0].find("fifo.png"), std::string::npos);
}

TEST_F(ImportFixture, NewFilesGoWhereTheSelectionIs)
{
    auto root = project.library->getMediaObjects();
    auto sub = MMediaDirectory::Create();
    sub->setNameValue("sub");
    ASSERT_TRUE(root->addChild(sub));
    auto inSub = importer({paths[0]});
    ASSERT_TRUE(inSub->execute(runTask(inSub, {sub})));
    ASSERT_EQ(sub->getChildCount(), 1u);

    // A selected media object sends new files to its own folder.
    auto next = importer({paths[1]});
    // The selection names both a media object and the root. The file lands next to the media
    // object, so the first usable entry decides and the root after it is not considered.
    ASSERT_TRUE(next->execute(runTask(next, {sub->getChild(0), root})));
    EXPECT_EQ(sub->getChildCount(), 2u);

    // A folder of another project is no place for this project's media.
    MediaProject other = MediaProject::Create();
    auto third = importer({paths[2]});
    ASSERT_TRUE(third->execute(runTask(third, {other.library->getMediaObjects()})));
    // The foreign folder is passed over and the file falls back to the root of the command's own
    // library, which then holds sub and the new file.
    EXPECT_EQ(root->getChildCount(), 2u);
    EXPECT_EQ(other.library->getMediaObjects()->getChildCount(), 0u);
}

TEST_F(ImportFixture, WithoutAddingNothingIsFiled)
{
    // With adding switched off, nothing is filed for the second look-up to find, so the same path
    // gives two separate objects.
    auto command = importer({paths[0], paths[0]});
    command->setAddToLibraryValue(false);
    ASSERT_TRUE(command->execute(runTask(command)));
    ASSERT_EQ(command->getImportedMedia()->getItemCount(), 2u);
    EXPECT_NE(command->getImportedMedia()->getItem(0), command->getImportedMedia()->getItem(1));
    EXPECT_EQ(project.library->getMediaObjects()->getChildCount(), 0u);

    // No target is set here. The command reports itself as inactive, yet execute still reads the
    // files and hands them back as objects that belong to no library.
    auto loose = CImportMedia::Create();
    auto list = MStringList::Create();
    list->getVector() = {paths[0], paths[1]};
    loose->setFiles(list);
    auto task = runTask(loose);
    EXPECT_FALSE(loose->isActive(task));
    ASSERT_TRUE(loose->execute(task));
    EXPECT_EQ(loose->getImportedMedia()->getItemCount(), 2u);
    EXPECT_EQ(MMediaFile::Cast(loose->getImportedMedia()->getItem(1))->getPathValue(), paths[1]);
}

TEST_F(ImportFixture, CreateFolderAndRemoveWithDocuments)
{
    auto root = project.library->getMediaObjects();
    auto folderCommand = CCreateMediaDirectory::Create();
    folderCommand->setTarget(project.library);
    ASSERT_TRUE(folderCommand->execute(runTask(folderCommand)));
    // The same command can run again and makes another folder each time. With nothing selected,
    // both folders go to the root.
    ASSERT_TRUE(folderCommand->execute(runTask(folderCommand)));
    ASSERT_EQ(root->getChildCount(), 2u);
    auto folderA = MMediaDirectory::Cast(root->getChild(0));
    ASSERT_TRUE(folderA);
    EXPECT_EQ(folderA->getNameValue(), "New Folder");
    EXPECT_EQ(root->getChild(1)->getType(), MMediaDirectory::Class());
    EXPECT_EQ(folderA->getModelLibrary(), project.library);

    auto import = importer({paths[0], paths[1]});
    ASSERT_TRUE(import->execute(runTask(import, {folderA})));
    ASSERT_EQ(folderA->getChildCount(), 2u);
    auto used = MMedia::Cast(folderA->getChild(0));

    // Documents for the first picture.
    auto create = CCreateMediaDocument::Create();
    create->setTarget(project.library);
    create->setOwner(project.model);
    // getCommandVariants takes no task, so it can learn about the selection through the project
    // alone. The commands run below get theirs from the task as well.
    project.select({used});
    EXPECT_TRUE(create->isActive(runTask(create)));
    auto variants = create->getCommandVariants();
    ASSERT_TRUE(variants);
    // The project has one assembly and so there is one variant. It keeps the target of the command
    // it came from and adds the assembly that is to receive the document.
    ASSERT_EQ(variants->getItemCount(), 1u);
    auto variant = CCreateMediaDocument::Cast(variants->getItem(0));
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->getTargetAssembly(), project.assembly);
    EXPECT_EQ(variant->getTarget(), project.library);
    auto variantTask = runTask(variant, {used});
    ASSERT_TRUE(variant->isActive(variantTask));
    ASSERT_TRUE(variant->execute(variantTask));
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    EXPECT_EQ(MMediaDocument::Cast(project.assembly->getDocument(0))->getMedia(), used);

    // Removing the folder asks first, then takes the media and the document.
    auto remove = CRemoveMedia::Create();
    remove->setTarget(project.library);
    auto removeTask = runTask(remove, {folderA});
    EXPECT_TRUE(remove->isActive(removeTask));
    // A picture in the folder is used by a document, so validate returns false and leaves one
    // question in the task. The answer comes back through setIsConfirmed: false makes execute
    // refuse and change nothing, true lets the removal go ahead.
    EXPECT_FALSE(remove->validate(removeTask));
    ASSERT_EQ(removeTask->getConfirmationsValue().size(), 1u);
    remove->setIsConfirmed(false);
    EXPECT_FALSE(remove->execute(removeTask));
    EXPECT_EQ(root->getChildCount(), 2u);
    remove->setIsConfirmed(true);
    ASSERT_TRUE(remove->execute(removeTask));
    // What remains is the second folder made above. Selecting folderA took both pictures inside it
    // along, and with them the document that used the first.
    EXPECT_EQ(root->getChildCount(), 1u);
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);

    // The command is still confirmed from before, but confirmation does not replace a selection:
    // execute fails and says in a warning what is needed.
    auto nothing = runTask(remove);
    EXPECT_FALSE(remove->execute(nothing));
    EXPECT_EQ(nothing->getWarningsValue(), std::vector<std::string>{"Select the media file to delete"});
}

// Removing many media objects at once looks for the documents that use them in one walk of the project,
// not in one walk per object.
TEST_F(ImportFixture, RemovalFindsTheUsingDocumentsInOneWalkOfTheProject)
{
    // Raises the four pictures of the fixture to 16, enough for a walk per object to stand out
    // clearly from a fixed number of walks.
    for (int i = 4; i < 16; ++i) {
        paths.push_back(folder.path() + "/picture" + std::to_string(i) + ".png");
        ASSERT_TRUE(writePng(paths.back(), 2, 2, 3, [](unsigned, unsigned, unsigned c) { return c; }));
    }
    auto import = importer(paths);
    ASSERT_TRUE(import->execute(runTask(import)));
    auto root = project.library->getMediaObjects();
    ASSERT_EQ(root->getChildCount(), 16u);
    // The children are gathered before the command runs, since the removal shrinks the folder the
    // loop reads from.
    std::vector<MObject::Shared> selection;
    for (uint64_t i = 0; i < root->getChildCount(); ++i)
        selection.push_back(root->getChild(i));
    // The last picture is in use.
    auto document = TestImageDocument::Create();
    document->setChannel(MMedia::Cast(selection.back())->getChannel(0));
    ASSERT_TRUE(project.assembly->addDocument(document));

    // The counter has to be part of the project before the reference walk, or that walk would
    // never reach it.
    project.model->getModelItems()->addItem(WalkCounter::Create());
    WalkCounter::visits = 0;
    (void)project.model->getItemsOfTypeRec(NModel::MDocument::Class(), false);
    const int walk = WalkCounter::visits;
    // Without this check a counter that is never reached would go unnoticed, because the limit at
    // the end would then be 3 * 0 and 0 visits would satisfy it.
    ASSERT_GT(walk, 0);

    WalkCounter::visits = 0;
    auto remove = CRemoveMedia::Create();
    remove->setTarget(project.library);
    auto task = runTask(remove, selection);
    // The document on the last picture forces the question, so the search has to cover the whole
    // selection. The removal then runs without setIsConfirmed having been called.
    EXPECT_FALSE(remove->validate(task));
    EXPECT_EQ(task->getConfirmationsValue().size(), 1u);
    ASSERT_TRUE(remove->execute(task));
    EXPECT_EQ(root->getChildCount(), 0u);
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);
    // One walk to ask, one to find before removing and one to remove the document.
    EXPECT_LE(WalkCounter::visits, 3 * walk);
}

TEST_F(ImportFixture, VariantsFollowWhatAssembliesAccept)
{
    auto create = CCreateMediaDocument::Create();
    create->setTarget(project.library);
    create->setOwner(project.model);
    // No selection: a variant for every assembly.
    auto variants = create->getCommandVariants();
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->getItemCount(), 1u);

    // Media whose documents the assembly does not take give no variant.
    auto probe = ProbeMedia::Create();
    // No document can be made from this channel for the assembly, so the list of variants is empty
    // but not null. Callers can tell "nothing fits" from "no list at all".
    probe->addChannel("MString");
    project.select({probe});
    variants = create->getCommandVariants();
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->getItemCount(), 0u);

    // This is the original command and not one of its variants. It has no target assembly, so
    // execute fails with a warning and does not pick an assembly by itself.
    auto run = runTask(create);
    EXPECT_FALSE(create->execute(run));
    EXPECT_EQ(run->getWarningsValue(), std::vector<std::string>{"No document assembly selected"});
}

TEST_F(ImportFixture, DocumentIdentityFollowsProjectPathAndDocument)
{
    // Two documents over different pictures in the same project, so that a difference between
    // their identities cannot come from the project path.
    std::vector<MMediaDocument::Shared> documents;
    for (int i = 0; i < 2; ++i) {
        auto media = project.library->addMediaFile(paths[i], "");
        ASSERT_TRUE(media);
        auto document = TestImageDocument::Create();
        document->setChannel(media->getChannel(0));
        ASSERT_TRUE(project.assembly->addDocument(document));
        documents.push_back(document);
    }
    // The project path goes into the identity, so the document has to reach its project before a
    // channel is made from it.
    ASSERT_EQ(documents[0]->getModel(), project.model);
    auto channel = MDocumentMediaChannel::Create(documents[0]);
    const std::string first = channel->getFrameUUID(0);
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(channel->getFrameUUID(0), first);
    EXPECT_NE(channel->getFrameUUID(1), first);
    EXPECT_NE(MDocumentMediaChannel::Create(documents[1])->getFrameUUID(0), first);
    // Just the path in the model changes and nothing is written to disk. The existing channel
    // keeps its value while a channel made afterwards gets a new one.
    project.model->setPathValue(folder.path() + "/elsewhere.qob");
    EXPECT_EQ(channel->getFrameUUID(0), first) << "a channel keeps the identity of its snapshot";
    auto later = MDocumentMediaChannel::Create(documents[0]);
    const std::string saved = later->getFrameUUID(0);
    EXPECT_NE(saved, first) << "saving under another path changes the identity";
    EXPECT_EQ(later->getFrameUUID(0), saved);
    // Taking a new snapshot brings the old channel up to date. Dropping it makes the channel read
    // the document directly, which gives the same value as long as the project path stays put.
    channel->takeSnapshot();
    EXPECT_EQ(channel->getFrameUUID(0), saved);
    channel->dropSnapshot();
    EXPECT_EQ(channel->getFrameUUID(0), saved) << "without a snapshot the identity reads the document";
}

TEST_F(ImportFixture, ProjectPathsResolveBelowTheProjectFolder)
{
    project.model->setPathValue(folder.path() + "/project.qob");
    auto file = MMediaFile::Create();
    // Both kinds of separator are accepted after the macro. With the project at project.qob in the
    // scratch folder, this resolves to picture0.png beside it, which is paths[0], but not before
    // the file belongs to a library.
    file->setPath(MString::Create(std::string("$PROJECT\\picture0.png")));
    EXPECT_EQ(file->getAbsolutePath(), "$PROJECT\\picture0.png") << "a file in no library has no project";
    ASSERT_TRUE(project.library->addMedia(file));
    EXPECT_EQ(file->getAbsolutePath(), paths[0]);
    EXPECT_EQ(project.library->findMediaFile(paths[0]), file);
    // A path that climbs out of the project folder resolves to nothing at all, rather than to a
    // file next to that folder.
    file->setPathValue("$PROJECT/../picture0.png");
    EXPECT_EQ(file->getAbsolutePath(), "");
    // An unsaved project leaves the macro in the text.
    project.model->setPathValue("");
    file->setPathValue("$PROJECT/picture0.png");
    EXPECT_EQ(file->getAbsolutePath(), "$PROJECT/picture0.png");
}

TEST_F(ImportFixture, ImportAndRemovalAreUndoneAndRedoneAsOneStep)
{
    const auto manager = MTransactionManager::Singleton();
    auto root = project.library->getMediaObjects();
    auto import = importer({paths[0], paths[1], paths[2]});
    ASSERT_TRUE(import->execute(runTask(import)));
    ASSERT_EQ(root->getChildCount(), 3u);

    // One rollback takes back all three files, so the import is a single step. The commit that
    // follows a rollback applies the step again.
    ASSERT_TRUE(manager->rollbackTransaction(project.model));
    EXPECT_EQ(root->getChildCount(), 0u);
    EXPECT_EQ(project.library->findMediaFile(paths[0]), nullptr);
    ASSERT_TRUE(manager->commitTransaction(project.model));
    ASSERT_EQ(root->getChildCount(), 3u);
    auto second = project.library->findMediaFile(paths[1]);
    ASSERT_TRUE(second);
    // The redo must restore the link to the library as well as the place in the folder, since
    // project paths are resolved through it.
    EXPECT_EQ(second->getModelLibrary(), project.library);

    auto remove = CRemoveMedia::Create();
    remove->setTarget(project.library);
    auto task = runTask(remove, {second});
    // No document uses this file, so validate passes without a question, unlike the removal of
    // media in use.
    ASSERT_TRUE(remove->validate(task));
    ASSERT_TRUE(remove->execute(task));
    EXPECT_EQ(root->getChildCount(), 2u);
    ASSERT_TRUE(manager->rollbackTransaction(project.model));
    // Compares objects and not paths: undoing the removal brings back the very same object, so
    // references held elsewhere stay valid.
    EXPECT_EQ(project.library->findMediaFile(paths[1]), second);
    ASSERT_TRUE(manager->commitTransaction(project.model));
    EXPECT_EQ(project.library->findMediaFile(paths[1]), nullptr);
}

TEST_F(ImportFixture, LibraryCommandsFromTheFactoryRunOnTheProject)
{
    auto made = MObjectFactory::Singleton()->createCommands(project.library, project.model);
    ASSERT_TRUE(made);
    // Keyed by the reflected class name. If the factory returned several commands of one class,
    // the last would win; with a single assembly there is one document command.
    std::map<std::string, NCommand::MCommand::Shared> commands;
    for (const auto& command : made->getItems())
        if (command)
            commands[command->getType()->getNameValue()] = command;
    for (const char* name :
         {"CImportMedia", "CRemoveMedia", "CCreateMediaDocument", "CCreateMediaDirectory"}) {
        SCOPED_TRACE(name);
        // Indexing a map adds a null entry for a name that is not there, so a command the factory
        // did not make shows up here as a failed check and not as an exception.
        ASSERT_TRUE(commands[name]);
        EXPECT_EQ(commands[name]->getTarget(), project.library);
    }
    // The folder and document commands work inside the project that owns them.
    for (const char* name : {"CCreateMediaDocument", "CCreateMediaDirectory"}) {
        SCOPED_TRACE(name);
        auto command = std::dynamic_pointer_cast<NCommand::MModelCommand>(commands[name]);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->getModel(), project.model);
    }
    // These two get along with the library as their target and are not tied to a model, which is
    // why other tests here set no owner on them.
    EXPECT_FALSE(std::dynamic_pointer_cast<NCommand::MModelCommand>(commands["CImportMedia"]));
    EXPECT_FALSE(std::dynamic_pointer_cast<NCommand::MModelCommand>(commands["CRemoveMedia"]));

    auto folderCommand = commands["CCreateMediaDirectory"];
    auto folderTask = runTask(folderCommand);
    ASSERT_TRUE(folderCommand->isActive(folderTask));
    ASSERT_TRUE(folderCommand->execute(folderTask));
    EXPECT_EQ(project.library->getMediaObjects()->getChildCount(), 1u);

    // The one assembly gives the one "Add Media To" variant, which runs on the project's selection.
    auto import = importer({paths[0]});
    ASSERT_TRUE(import->execute(runTask(import)));
    auto media = import->getImportedMedia()->getItem(0);
    project.select({media});
    auto variant = CCreateMediaDocument::Cast(commands["CCreateMediaDocument"]);
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->getTargetAssembly(), project.assembly);
    // Created directly from the command and without a selection passed in, unlike runTask, so the
    // media can come from nowhere but the project's selection set above.
    auto variantTask = NProcess::MTask::Create(variant);
    ASSERT_TRUE(variant->isActive(variantTask));
    ASSERT_TRUE(variant->validate(variantTask));
    ASSERT_TRUE(variant->execute(variantTask));
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    EXPECT_EQ(MMediaDocument::Cast(project.assembly->getDocument(0))->getMedia(), media);
}
