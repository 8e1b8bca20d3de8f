// Image documents from media, and the import of image files and folders that ends in them.

#include "ImageModelTestTypes.h"

#include "Command/MCommandVector.h"
#include "ImageModel/CNewImageDocumentFromDir.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/CNewImageDocumentFromMedia.h"
#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageDocument.h"
#include "Media/MMediaFactory.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ImageModelTest;
using namespace NImage;
using namespace NReflection;
using NMedia::MMediaFactory;

namespace {

// Googletest builds a new fixture for each test, so every test starts with its own scratch folder
// and its own project. Undo, redo and the modified flag all work on the model of that project.
class ImportFixture : public ::testing::Test
{
protected:
    void SetUp() override { project = ImageProject::Create(); }

    // The name may contain a folder, as in "roll/1.png"; the parent is created first so that the
    // write can succeed. A failed write is reported but does not stop the test, and the path is
    // returned either way.
    std::string picture(const std::string& name, unsigned width = 32, unsigned height = 24)
    {
        const std::string path = folder / name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(writePicture(path, width, height, 120)) << name;
        return path;
    }
    // Media of the project's library, as an earlier import left them.
    NMedia::MMedia::Shared libraryMedia(const std::string& name)
    {
        auto media = project.library->addMediaFile(picture(name), "MImageFileMedia");
        EXPECT_TRUE(media) << name;
        return media;
    }
    // The command is made for the composition through the object factory, which gives it its
    // target. Tests that need another target create the command directly and call setTarget.
    CNewImageDocumentFromMedia::Shared mediaCommand()
    {
        return CNewImageDocumentFromMedia::Cast(MObjectFactory::Singleton()->createCommand(
            project.composition, CNewImageDocumentFromMedia::Class(), project.model));
    }
    // Repeated calls for the same class return the same command, so paths chosen for one run are
    // still there in the next unless the test replaces them.
    template <class C> typename C::Shared compositionCommand()
    {
        return C::Cast(
            MObjectFactory::Singleton()->createCommand(project.composition, C::Class(), project.model));
    }
    // Names come in document order and duplicates are kept, so importing one file twice shows up
    // as two equal entries.
    std::vector<std::string> documentNames(const NModel::MDocumentAssembly::Shared& assembly) const
    {
        std::vector<std::string> names;
        for (uint64_t i = 0; i < assembly->getDocumentCount(); ++i)
            names.push_back(assembly->getDocument(i)->getNameValue());
        return names;
    }
    // Only operations that cast to OImageObject are counted. A document can therefore have other
    // operations in its sequence and still report 0 layers.
    static std::size_t layerCount(const NModel::MDocument::Shared& document)
    {
        const auto sequence = document->getOperationSequence();
        std::size_t count = 0;
        for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
            count += OImageObject::Cast(sequence->getOperation(i)) ? 1 : 0;
        return count;
    }
    // Takes back the latest step of this project's model and returns whether that worked.
    bool undo() { return MTransactionManager::Singleton()->rollbackTransaction(project.model); }
    // After a rollback, commitTransaction serves as redo: it puts the step that was just taken
    // back in place again.
    bool redo() { return MTransactionManager::Singleton()->commitTransaction(project.model); }
    uint64_t libraryCount() const { return project.library->getMediaObjects()->getChildCount(); }

    // Members are destroyed in reverse order, so the folder declared first outlives the project
    // whose media point into it.
    ZavrekTest::ScratchFolder folder;
    ImageProject project;
};

} // namespace

TEST_F(ImportFixture, SelectedMediaBecomeImageDocumentsInOneUndoStep)
{
    const std::vector<MObject::Shared> media = {libraryMedia("first.png"), libraryMedia("second.jpg"),
                                                libraryMedia("third.tif")};
    const auto command = mediaCommand();
    ASSERT_TRUE(command);
    // The media reach the command as the selection in the task; setMediaObjects is not called
    // here, which is the other way to supply them.
    const auto task = taskFor(command, media);
    ASSERT_TRUE(command->isActive(task));
    ASSERT_TRUE(command->execute(task));
    EXPECT_FALSE(task->hasMessages()) << task->getWarning(0);
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"first", "second", "third"}));
    const auto created = command->getCreatedDocuments();
    ASSERT_EQ(created->getItemCount(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        // The list of created documents follows the order of the media and holds the very objects
        // placed in the assembly, not copies.
        EXPECT_EQ(created->getItem(i), project.assembly->getDocument(i));
        EXPECT_TRUE(MImageDocument::Cast(created->getItem(i)));
        EXPECT_EQ(layerCount(created->getItem(i)), 1u);
    }
    // The maximum is the number of media, and the value must end there: three media give 3 of 3.
    EXPECT_EQ(task->getProgressIndicator()->getMax(), 3);
    EXPECT_EQ(task->getProgressIndicator()->getValue(), 3);
    EXPECT_TRUE(project.model->getModifiedValue());
    EXPECT_FALSE(project.model->getIsEmptyValue());

    ASSERT_TRUE(undo());
    // One undo takes the count from 3 to 0, which shows that the whole selection was placed in a
    // single step.
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);
    ASSERT_TRUE(redo());
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"first", "second", "third"}));
    // Redo must bring back the same objects, not build new documents, or references held elsewhere
    // would point at documents outside the project.
    EXPECT_EQ(project.assembly->getDocument(0), created->getItem(0));
}

TEST_F(ImportFixture, EmptyEntriesAreSkippedAndNothingToMakeIsNoSuccess)
{
    auto media = NMedia::MMediaVector::Create();
    media->addItem(libraryMedia("a.png"));
    // Setting index 2 of a one-item vector leaves a gap at index 1, so the command sees a picture,
    // an empty entry and another picture.
    ASSERT_TRUE(media->setItem(2, libraryMedia("b.png")));
    ASSERT_FALSE(media->getItem(1));
    auto command = mediaCommand();
    command->setMediaObjects(media);
    auto task = taskFor(command);
    ASSERT_TRUE(command->execute(task));
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"a", "b"}));
    // The empty entry makes no document but still counts as progress, so the maximum is 3 while
    // only two documents are made.
    EXPECT_EQ(task->getProgressIndicator()->getMax(), 3);

    // Nothing to make: no undo step, the project untouched, and the user is told.
    ASSERT_TRUE(undo());
    // The flag is cleared so that a true value further down could only come from the run that
    // makes nothing.
    project.model->setModifiedValue(false);
    // Earlier steps may remain on the undo stack, so the present answer is recorded and compared
    // later instead of being expected to be false.
    const bool couldUndo = MTransactionManager::Singleton()->canRollbackTransaction(project.model);
    command->setMediaObjects(NMedia::MMediaVector::Create());
    task = taskFor(command);
    EXPECT_FALSE(command->execute(task));
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No image could be imported"});
    EXPECT_FALSE(project.model->getModifiedValue());
    EXPECT_EQ(MTransactionManager::Singleton()->canRollbackTransaction(project.model), couldUndo);
    // The run before made two documents; a run without result has to empty the list and not leave
    // the old ones in it.
    EXPECT_EQ(command->getCreatedDocuments()->getItemCount(), 0u);

    // No media given and none selected: no success, and no transaction left open.
    command->setMediaObjects(nullptr);
    task = taskFor(command);
    EXPECT_FALSE(command->execute(task));
    // An empty vector and a null one are told apart: the first means nothing could be imported,
    // the second with no selection means nothing was chosen.
    EXPECT_EQ(task->getWarningsValue(), std::vector<std::string>{"No media selected"});
    auto next = mediaCommand();
    // A normal run follows on the same project. The count going to 1 and then, after one undo, to
    // 0 shows that this run formed a step of its own.
    ASSERT_TRUE(next->execute(taskFor(next, {libraryMedia("c.png")})));
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    ASSERT_TRUE(undo());
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);
}

TEST_F(ImportFixture, EveryFurtherAcceptingAssemblyGetsACopyWithoutTheLayer)
{
    const auto second = project.composition->addAssembly("MImageDocumentAssembly");
    // A media assembly takes image documents too; a plain document assembly of another kind would not.
    const auto mediaAssembly = project.composition->addAssembly("MMediaDocumentAssembly");
    ASSERT_TRUE(second && mediaAssembly);
    const auto media = libraryMedia("both.png");
    const auto command = mediaCommand();
    ASSERT_TRUE(command->execute(taskFor(command, {media})));
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    ASSERT_EQ(second->getDocumentCount(), 1u);
    const auto primary = project.assembly->getDocument(0);
    const auto copy = second->getDocument(0);
    EXPECT_NE(primary, copy);
    // Only the document in the first assembly carries the layer. The layer counts over the three
    // assemblies are 1, 0 and 0, though all three documents come from one medium.
    EXPECT_EQ(layerCount(primary), 1u);
    EXPECT_EQ(layerCount(copy), 0u);
    EXPECT_EQ(copy->getNameValue(), "both");
    ASSERT_EQ(mediaAssembly->getDocumentCount(), 1u);
    EXPECT_EQ(layerCount(mediaAssembly->getDocument(0)), 0u);
    EXPECT_NE(mediaAssembly->getDocument(0), copy);
    // The list names what was placed, the copies included.
    const auto created = command->getCreatedDocuments();
    // One medium and three accepting assemblies give three entries, listed in the order in which
    // the assemblies were added to the composition.
    ASSERT_EQ(created->getItemCount(), 3u);
    EXPECT_EQ(created->getItem(0), primary);
    EXPECT_EQ(created->getItem(1), copy);
    EXPECT_EQ(created->getItem(2), mediaAssembly->getDocument(0));
    ASSERT_TRUE(undo());
    // The counts are unsigned, so their sum can be 0 only if every assembly is empty after the
    // single undo.
    EXPECT_EQ(project.assembly->getDocumentCount() + second->getDocumentCount() +
                  mediaAssembly->getDocumentCount(),
              0u);
}

TEST_F(ImportFixture, TheCommandsNeedACompositionOfAProject)
{
    const auto onAssembly = CNewImageDocumentFromMedia::Create();
    onAssembly->setTarget(project.assembly);
    EXPECT_FALSE(onAssembly->isActive(taskFor(onAssembly)));
    // A usable medium is supplied, so the refusal is due to the target. Execute has to check this
    // by itself, since a caller may not have asked isActive first.
    EXPECT_FALSE(onAssembly->execute(taskFor(onAssembly, {libraryMedia("x.png")})));
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);
    // Both commands are converted to the common base pointer because an initializer list needs
    // elements of one type.
    for (const auto& command : {NCommand::MCommand::Shared(CNewImageDocumentFromFile::Create()),
                                NCommand::MCommand::Shared(CNewImageDocumentFromDir::Create())}) {
        command->setTarget(project.assembly);
        EXPECT_FALSE(command->isActive(taskFor(command))) << command->getType()->getNameValue();
        command->setTarget(MImageDocument::Create());
        EXPECT_FALSE(command->isActive(taskFor(command))) << command->getType()->getNameValue();
        // This target is of the right kind but has no project around it, so the type of the target
        // alone must not make the command active.
        command->setTarget(MMediaComposition::Create());
        EXPECT_FALSE(command->isActive(taskFor(command))) << "a composition of no project";
    }
    // The document command needs a media library in the project.
    const auto bare = ImageProject::Create(false);
    const auto noLibrary = CNewImageDocumentFromMedia::Create();
    noLibrary->setTarget(bare.composition);
    // The composition is a valid target here, and only the library is absent. The file import
    // differs: a later test runs it in a project of this same kind.
    EXPECT_FALSE(noLibrary->isActive(taskFor(noLibrary)));
}

TEST_F(ImportFixture, TheCompositionHandsOutOneInstanceOfEachImportCommand)
{
    const auto file = compositionCommand<CNewImageDocumentFromFile>();
    const auto dir = compositionCommand<CNewImageDocumentFromDir>();
    ASSERT_TRUE(file && dir);
    // Asking again must return the command already made, otherwise the files chosen earlier would
    // be lost with the old instance.
    EXPECT_EQ(compositionCommand<CNewImageDocumentFromFile>(), file);
    EXPECT_EQ(compositionCommand<CNewImageDocumentFromDir>(), dir);
    const auto listed = project.composition->getCompositionCommands();
    // The file command was requested twice by now, so a count of exactly 1 shows that the second
    // request did not list it again.
    std::size_t files = 0;
    for (const auto& command : listed->getItems())
        files += command == file ? 1 : 0;
    EXPECT_EQ(files, 1u);
    EXPECT_TRUE(listed->containsItem(dir));
    EXPECT_EQ(file->getOwner(), project.model);
    // The path lists exist before anything is chosen, which lets callers write into getVector
    // straight away.
    EXPECT_TRUE(file->getFiles());
    EXPECT_TRUE(dir->getDirs());

    // The file dialog offers the media factory's filters.
    ASSERT_TRUE(file->initialize(taskFor(file)));
    // The filters are read after initialize has run, which is the step that precedes showing the
    // dialog.
    EXPECT_EQ(file->getFileFilters(), MMediaFactory::getInputFileFilters());
}

TEST_F(ImportFixture, ChosenFilesAreImportedOnceAndEachRunMakesItsDocuments)
{
    const auto command = compositionCommand<CNewImageDocumentFromFile>();
    const std::string first = picture("shots/one.png");
    const std::string second = picture("shots/two.jpg");
    const std::string unknown = folder / "shots/notes.xyz";
    ASSERT_TRUE(ZavrekTest::writeBytes(unknown, "not a picture"));
    // The unknown file stands between the two pictures, so the run has to go on past a file it
    // cannot import to reach the last one.
    command->getFiles()->getVector() = {first, unknown, second};
    auto task = taskFor(command);
    ASSERT_TRUE(command->validate(task));
    ASSERT_TRUE(command->execute(task));
    // Three paths give two library entries and two documents; the skipped file leaves no gap in
    // either.
    EXPECT_EQ(libraryCount(), 2u);
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(command->getCreatedDocuments()->getItemCount(), 2u);
    EXPECT_EQ(command->getCreatedDocuments()->getItem(1), project.assembly->getDocument(1));
    EXPECT_EQ(command->getFiles()->getItemCount(), 3u) << "the choice stays for the next dialog";

    // The folder of the first file is remembered for the dialog of a command made later.
    const auto later = CNewImageDocumentFromFile::Create();
    // This command was given neither files nor a target, so the folder it reports must be kept
    // outside the single command instance.
    EXPECT_EQ(later->getDefaultDir(), folder / "shots");

    // The same file again: no second library entry, a document all the same.
    command->getFiles()->getVector() = {first};
    // The same command runs again with its list replaced. The medium is found in the library, so
    // only a document is added.
    ASSERT_TRUE(command->execute(taskFor(command)));
    EXPECT_EQ(libraryCount(), 2u);
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"one", "two", "one"}));

    // Undo takes back the documents of a run first, then its media; the second run imported nothing.
    ASSERT_TRUE(undo());
    // Three steps are on the stack: media of the first run, its documents, and the one document of
    // the second run. The first undo therefore lowers the document count from 3 to 2.
    EXPECT_EQ(project.assembly->getDocumentCount(), 2u);
    ASSERT_TRUE(undo());
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);
    // The library still holds two media although no document is left, because media and documents
    // of a run are separate steps.
    EXPECT_EQ(libraryCount(), 2u);
    ASSERT_TRUE(undo());
    EXPECT_EQ(libraryCount(), 0u);
    // Two redos restore the media and then the documents of the first run. The third step stays
    // undone, so "one" appears once.
    ASSERT_TRUE(redo());
    ASSERT_TRUE(redo());
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(libraryCount(), 2u);
}

TEST_F(ImportFixture, NothingImportableIsNoSuccessAndChangesNothing)
{
    const auto command = compositionCommand<CNewImageDocumentFromFile>();
    // Made and listed by the composition, the command leaves the project as it was.
    EXPECT_FALSE(project.model->getModifiedValue());
    // Both flags are checked before the run, so the same checks at the end show that the failed
    // import left them alone.
    EXPECT_TRUE(project.model->getIsEmptyValue());
    const std::string unknown = folder / "notes.xyz";
    ASSERT_TRUE(ZavrekTest::writeBytes(unknown, "not a picture"));
    const std::string broken = folder / "broken.png";
    // The ending is that of a picture and the first bytes look like one, but no image follows. The
    // other file fails by its ending already, so two kinds of failure are covered.
    ASSERT_TRUE(ZavrekTest::writeBytes(broken, "\x89PNG but no more"));
    command->getFiles()->getVector() = {unknown, broken};
    const auto task = taskFor(command);
    EXPECT_FALSE(command->execute(task));
    ASSERT_EQ(task->getWarningCount(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. The lines naming the files come after it and are shown if the check fails.
    EXPECT_EQ(task->getWarning(0).rfind("2 files were not imported:\n", 0), 0u) << task->getWarning(0);
    // The details come first and the general message second; the general one is added only when no
    // document results.
    EXPECT_EQ(task->getWarning(1), "No image could be imported");
    EXPECT_EQ(libraryCount(), 0u);
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);
    EXPECT_FALSE(project.model->getModifiedValue());
    EXPECT_TRUE(project.model->getIsEmptyValue());
}

TEST_F(ImportFixture, AProjectWithoutMediaLibraryGetsDocumentsOfFilesAtTheirPaths)
{
    // The project from SetUp is replaced before the command is requested, because the helper takes
    // the command from the current project's composition.
    project = ImageProject::Create(false);
    const auto command = compositionCommand<CNewImageDocumentFromFile>();
    const std::string path = picture("loose.png");
    command->getFiles()->getVector() = {path};
    ASSERT_TRUE(command->execute(taskFor(command)));
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    const auto document = MImageDocument::Cast(project.assembly->getDocument(0));
    // The first operation of the sequence is the layer, and its medium is looked at next, since no
    // library exists in which to find it.
    const auto layer = OImageFileObject::Cast(document->getOperationSequence()->getOperation(0));
    ASSERT_TRUE(layer);
    const auto media = NMedia::MMediaFile::Cast(layer->getMedia());
    ASSERT_TRUE(media);
    // The medium must keep the chosen path unchanged, as that path is the document's only link to
    // the picture.
    EXPECT_EQ(media->getPathValue(), path);
}

TEST_F(ImportFixture, FoldersBecomeFolderMediaAndFoldersWithoutFramesGetNoDocument)
{
    picture("roll/1.png");
    picture("roll/2.png");
    picture("second/a.png");
    // This folder exists and is not literally empty: it holds a text file, which must not count as
    // a picture.
    std::filesystem::create_directories(folder / "empty");
    ASSERT_TRUE(ZavrekTest::writeBytes(folder / "empty/readme.txt", "nothing"));
    // A folder the library holds already, under a pattern that lists nothing now.
    auto stale = MImageDirMedia::Create();
    stale->setPath(MString::Create(folder / "second"));
    stale->setNameValue("second");
    ASSERT_TRUE(project.library->addMedia(stale));
    // The pattern is changed after the library has taken the folder, so the library ends up
    // holding a folder medium that had a picture and now lists none.
    stale->setFilePatternValue("nothing-matches");

    const auto command = compositionCommand<CNewImageDocumentFromDir>();
    // The three folders take different ways: "roll" is new and gets a medium and a document,
    // "empty" is refused, and "second" is already in the library but has no frames to show.
    command->getDirs()->getVector() = {folder / "roll", folder / "empty", folder / "second"};
    const auto task = taskFor(command);
    ASSERT_TRUE(command->execute(task));
    // The count of 2 is made up of the medium added above and "roll".
    EXPECT_EQ(libraryCount(), 2u) << "the folder without pictures is not imported";
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"roll"}));
    const auto document = MImageDocument::Cast(project.assembly->getDocument(0));
    EXPECT_EQ(document->getFrameCount(), 2u);
    EXPECT_TRUE(OImageDirObject::Cast(document->getOperationSequence()->getOperation(0)));
    // Each folder without a document has its own warning: first the one that was not imported,
    // then the one whose known medium yields no frames.
    ASSERT_EQ(task->getWarningCount(), 2u);
    // The slash binds tighter than the plus, so the full folder path is built first and then put
    // between the quotes.
    EXPECT_NE(task->getWarning(0).find("\"" + folder / "empty" + "\" holds no picture"), std::string::npos)
        << task->getWarning(0);
    EXPECT_NE(task->getWarning(1).find("second"), std::string::npos) << task->getWarning(1);
    ASSERT_EQ(command->getCreatedDocuments()->getItemCount(), 1u);
}

// Files an import skips are named, each with why, in one warning of the import's task; what can be read is
// imported all the same.
TEST_F(ImportFixture, FilesAnImportSkipsAreNamedInOneWarning)
{
    const auto command = compositionCommand<CNewImageDocumentFromFile>();
    const std::string good = picture("good.png");
    const std::string empty = folder / "empty.png";
    const std::string cut = folder / "cut.png";
    const std::string other = folder / "other.tif";
    ASSERT_TRUE(ZavrekTest::writeBytes(empty, ""));
    ASSERT_TRUE(ZavrekTest::writeCutShortPng(cut));
    // A PNG copied under a .tif name has intact content that does not match its ending, which is a
    // different failure from an empty or a broken file.
    std::filesystem::copy_file(good, other);
    // The good file stands between bad ones, so neither a failure before it nor one after it may
    // cost its import.
    command->getFiles()->getVector() = {empty, good, cut, other};
    const auto task = taskFor(command);
    ASSERT_TRUE(command->execute(task));
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"good"}));
    EXPECT_EQ(libraryCount(), 1u);
    // Exactly one warning is expected, so a failure prints the one at index 1, which would be the
    // surplus.
    ASSERT_EQ(task->getWarningCount(), 1u) << task->getWarning(1);
    const std::string warning = task->getWarning(0);
    // The number counts the skipped files only: four were chosen, one was imported, three are
    // named.
    EXPECT_EQ(warning.rfind("3 files were not imported:\n", 0), 0u) << warning;
    // Each path has to be followed directly by its own reason, so a message that mixes up files
    // and reasons does not pass.
    for (const auto& [path, reason] : std::vector<std::pair<std::string, std::string>>{
             {empty, "is empty"}, {cut, "is cut short"}, {other, "is not a TIFF file"}})
        EXPECT_NE(warning.find("\"" + path + "\" " + reason), std::string::npos) << path << "\n" << warning;
}

// A picture broken off in the middle reads as a header and gives no pixels: alone, it is no blank
// document, and the user is told why.
TEST_F(ImportFixture, ACutShortPictureIsNoBlankDocument)
{
    const auto command = compositionCommand<CNewImageDocumentFromFile>();
    const std::string cut = folder / "cut.png";
    ASSERT_TRUE(ZavrekTest::writeCutShortPng(cut));
    command->getFiles()->getVector() = {cut};
    const auto task = taskFor(command);
    EXPECT_FALSE(command->execute(task));
    EXPECT_EQ(project.assembly->getDocumentCount(), 0u);
    EXPECT_EQ(libraryCount(), 0u);
    // The first warning explains the file and the second states the result of the run, the same
    // order as for files of an unknown kind.
    ASSERT_EQ(task->getWarningCount(), 2u);
    EXPECT_NE(task->getWarning(0).find("\"" + cut + "\" is cut short"), std::string::npos)
        << task->getWarning(0);
    EXPECT_EQ(task->getWarning(1), "No image could be imported");
}

// A photograph broken off in the middle is imported with what is left of it, and the import's task tells
// why its lower part is missing, naming the file; one with nothing of its picture left is not imported, with
// the reason. The user sees the task's warnings in the message box of the import (and of a picture opened
// at start-up, which the import reads).
TEST_F(ImportFixture, APictureCutShortIsImportedWithAWarningThatNamesIt)
{
    const std::string cut = folder / "cut.jpg";
    const std::string empty = folder / "empty.jpg";
    ASSERT_TRUE(ZavrekTest::writeCutShortJpeg(cut));
    // The extra argument makes the harder case: a file of which no part of the picture can be
    // used, as the second run below expects.
    ASSERT_TRUE(ZavrekTest::writeCutShortJpeg(empty, true));
    const auto command = compositionCommand<CNewImageDocumentFromFile>();
    command->getFiles()->getVector() = {cut};
    auto task = taskFor(command);
    ASSERT_TRUE(command->execute(task));
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"cut"}));
    // The whole list is compared, so a successful import with a partial picture gives this one
    // warning and no general failure message.
    EXPECT_EQ(task->getWarningsValue(),
              std::vector<std::string>{"\"" + cut + "\" is cut short: its last rows are missing"});
    // A partial picture counts as a warning and not as an error, in line with execute returning
    // true.
    EXPECT_FALSE(task->hasErrors());

    // The list is replaced before the second run, otherwise the first file would be imported again
    // and the run would succeed.
    command->getFiles()->getVector() = {empty};
    task = taskFor(command);
    EXPECT_FALSE(command->execute(task));
    // The one medium is the partial picture of the first run; the file with nothing left adds no
    // entry.
    EXPECT_EQ(libraryCount(), 1u);
    ASSERT_EQ(task->getWarningCount(), 2u);
    EXPECT_NE(task->getWarning(0).find("\"" + empty + "\" is cut short: none of its picture is left"),
              std::string::npos)
        << task->getWarning(0);
    EXPECT_EQ(task->getWarning(1), "No image could be imported");
}

// A folder's picture that was cut short is a frame with what is left of it; the import says which.
TEST_F(ImportFixture, APictureCutShortInAFolderIsNamedInAWarning)
{
    picture("roll/1.png");
    const std::string cut = folder / "roll/2.jpg";
    // The partial picture lies between two whole ones, so it takes the middle place in the
    // folder's frames.
    ASSERT_TRUE(ZavrekTest::writeCutShortJpeg(cut));
    picture("roll/3.png");
    const auto command = compositionCommand<CNewImageDocumentFromDir>();
    command->getDirs()->getVector() = {folder / "roll"};
    const auto task = taskFor(command);
    ASSERT_TRUE(command->execute(task));
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    // All three files count as frames, the partial one included, so the frame numbers of the later
    // pictures do not shift.
    EXPECT_EQ(project.assembly->getDocument(0)->getFrameCount(), 3u);
    // The warning names the single file and not the folder, although only the folder was chosen.
    EXPECT_EQ(task->getWarningsValue(),
              std::vector<std::string>{"\"" + cut + "\" is cut short: its last rows are missing"});
}

// A folder's pictures that cannot be read would be empty frames: the import names them in a warning, and
// the folder is imported with the frames it has.
TEST_F(ImportFixture, DamagedPicturesInAFolderAreNamedInAWarning)
{
    picture("roll/1.png");
    const std::string damaged = folder / "roll/2.png";
    // Two kinds of damage are mixed in one folder: this file is no picture at all, while the third
    // one starts as a proper PNG and breaks off.
    ASSERT_TRUE(ZavrekTest::writeBytes(damaged, "not a picture"));
    const std::string cut = folder / "roll/3.png";
    ASSERT_TRUE(ZavrekTest::writeCutShortPng(cut));
    picture("roll/4.png");
    const auto command = compositionCommand<CNewImageDocumentFromDir>();
    command->getDirs()->getVector() = {folder / "roll"};
    const auto task = taskFor(command);
    ASSERT_TRUE(command->execute(task));
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    // The frame count is 4 even though two of the files cannot be read; unreadable files keep
    // their place in the sequence.
    EXPECT_EQ(project.assembly->getDocument(0)->getFrameCount(), 4u);
    // Both damaged files share one warning that opens with their number and the folder, unlike the
    // partial JPEG above, which is named by itself.
    ASSERT_EQ(task->getWarningCount(), 1u);
    const std::string warning = task->getWarning(0);
    EXPECT_NE(warning.find("2 pictures of the folder \"" + folder / "roll" + "\" cannot be read"),
              std::string::npos)
        << warning;
    EXPECT_NE(warning.find("\"" + damaged + "\" is not a PNG file"), std::string::npos) << warning;
    EXPECT_NE(warning.find("\"" + cut + "\" is cut short"), std::string::npos) << warning;
    // The readable picture must not appear in the list, or the user would look for damage in a
    // good file.
    EXPECT_EQ(warning.find("1.png"), std::string::npos) << warning;
}

// A damaged picture first in name order keeps no good picture after it out: the folder is imported with
// its frames, the canvas of its first good picture, and the damaged one named.
TEST_F(ImportFixture, AFolderWhoseFirstPictureIsDamagedIsImportedWithItsGoodPictures)
{
    // The folder has to be made by hand because the damaged file is written first; the picture
    // helper, which creates parent folders, runs only later.
    std::filesystem::create_directories(folder / "roll");
    const std::string damaged = folder / "roll/1.png";
    ASSERT_TRUE(ZavrekTest::writeBytes(damaged, "not a picture"));
    // The two good pictures differ in size so that the canvas tells which one was used: a width of
    // 40 means 2.png, a width of 30 would mean 3.png.
    picture("roll/2.png", 40, 30);
    picture("roll/3.png", 30, 40);
    const auto command = compositionCommand<CNewImageDocumentFromDir>();
    command->getDirs()->getVector() = {folder / "roll"};
    const auto task = taskFor(command);
    ASSERT_TRUE(command->execute(task));
    ASSERT_EQ(documentNames(project.assembly), (std::vector<std::string>{"roll"}));
    const auto document = MImageDocument::Cast(project.assembly->getDocument(0));
    // The damaged picture is still counted as a frame, so two good pictures and one bad one make
    // 3.
    EXPECT_EQ(document->getFrameCount(), 3u);
    EXPECT_EQ(document->getCanvas()->getWidthValue(), 40u);
    ASSERT_EQ(task->getWarningCount(), 1u);
    const std::string warning = task->getWarning(0);
    // With a single damaged file the wording is "1 picture", where two of them give "2 pictures".
    EXPECT_NE(warning.find("1 picture of the folder \"" + folder / "roll" + "\" cannot be read"),
              std::string::npos)
        << warning;
    EXPECT_NE(warning.find("\"" + damaged + "\" is not a PNG file"), std::string::npos) << warning;
}

// A folder chosen with a trailing separator is named after itself, as are its document and the folder
// an export by media name writes its frames to.
TEST_F(ImportFixture, AFolderChosenWithATrailingSeparatorIsNamedAfterItself)
{
    picture("roll/1.png");
    picture("roll/2.png");
    const auto command = compositionCommand<CNewImageDocumentFromDir>();
    // A path that ends in a separator has an empty last component in std::filesystem, so taking
    // the name directly from it would leave the medium and its document without one.
    command->getDirs()->getVector() = {folder / "roll/"};
    const auto task = taskFor(command);
    ASSERT_TRUE(command->execute(task));
    ASSERT_EQ(libraryCount(), 1u);
    // The library name is checked apart from the document name, to show that the medium itself is
    // named properly and not just the document made from it.
    EXPECT_EQ(NMedia::MMedia::Cast(project.library->getMediaObjects()->getChild(0))->getNameValue(), "roll");
    EXPECT_EQ(documentNames(project.assembly), (std::vector<std::string>{"roll"}));
    EXPECT_EQ(project.assembly->getDocument(0)->getFrameCount(), 2u);
}

TEST_F(ImportFixture, AMediumNoObjectTypeShowsIsPlacedWithAWarning)
{
    // The guard hides only the type of the layer object. The medium can still be added to the
    // library and a document can still be made for it.
    WithoutType missing("OImageFileObject");
    const auto command = mediaCommand();
    const auto task = taskFor(command, {libraryMedia("plain.png")});
    // A medium that cannot be shown does not make the run fail: the document is placed with 0
    // layers, where the same medium normally gives 1, and a warning reports it.
    ASSERT_TRUE(command->execute(task));
    ASSERT_EQ(project.assembly->getDocumentCount(), 1u);
    EXPECT_EQ(layerCount(project.assembly->getDocument(0)), 0u);
    EXPECT_EQ(task->getWarningCount(), 1u);
}
