/*
 * Plays the new, open, recent, save, save-as and close commands against the fixture's application
 * and compares the open projects, the files on disk and the command history afterwards. Most tests
 * go through playAction: an Answers value supplies the reply to a confirmation and the chosen
 * path, and the returned run holds confirmations, errors and the output object. Projects reach the
 * disk beforehand through savedProject or autosaveOf, which bypass the commands. The application's
 * project list and history carry over from step to step within a test, so the order of the steps
 * decides indexes and history positions.
 */
#include "ProjectProbes.h"

#include "Command/CCloseModel.h"
#include "Command/CNewModel.h"
#include "Command/COpenModel.h"
#include "Command/COpenRecentModel.h"
#include "Command/CSaveModel.h"
#include "Command/MCommandVector.h"
#include "Core/File.h"
#include "Model/MCommandHistoryManager.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MTransactionManager.h"
#include "Reflection/MUUID.h"
#include "Serialization/MSerializerFactory.h"
#include "SerializerTestTypes.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ProjectProbes;
using namespace NReflection;
using CommandProbes::Answers;
using CommandProbes::isOffered;
using CommandProbes::playAction;

namespace {

// Both questions are compared as whole strings with what a run asked, so a change of wording in a
// command has to be repeated here.
const char* const RecoverQuestion = "An unsaved project filed has been found. Do you wish to recover it?";
const char* const SaveQuestion = "Project has been modified. Do you want to save changes?";

// Gives the file a modification time of its own, seconds apart from the others.
void setAge(const std::string& path, int secondsAgo)
{
    namespace fs = std::filesystem;
    // The number counts back from now, so 300 makes an older file than 100. Files written in quick
    // succession could otherwise have times too close to order them.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

std::string identityText()
{
    return MUUID::ToString(MUUID::random());
}

// The helpers prepare what a command will find. Those that return a value use EXPECT, since a
// fatal gtest assertion can only stand in a function returning void.
class ProjectCommandsTest : public ProjectFixture
{
protected:
    CNewModel::Shared newCommand() { return commandFor<CNewModel>(application, application); }
    COpenModel::Shared openCommand() { return commandFor<COpenModel>(application, application); }

    // A project written to a file of its own and closed again.
    std::string savedProject(const std::string& name, const std::string& folder = std::string())
    {
        auto model = openProject(name);
        const std::string path = (folder.empty() ? folders.home() : folder) + "/" + name + ".tarne";
        model->setPathValue(path);
        // Saving the model directly leaves no history entry; only opening or saving through a
        // command makes one. Tests rely on this when they expect an exact history.
        EXPECT_TRUE(model->save(nullptr));
        // Taken off the list so that a later open has to read the file. Were the project still
        // listed, the open command would answer with it instead.
        application->getModels()->removeItemValue(model);
        return path;
    }
    // An autosave file that the project would have left: its identity, "-autosave", the extension.
    std::string autosaveOf(const std::shared_ptr<ProjectModel>& model)
    {
        NCore::File::createDir(autosaveDir());
        // A new identity on each call lets one project leave several autosave files, and keeps
        // their names apart from the autosave name of the open project itself.
        const std::string path = autosaveDir() + identityText() + "-autosave.tarne";
        EXPECT_TRUE(MSerializerFactory::Singleton()->write(path, model, nullptr, "compact"));
        return path;
    }
    std::vector<std::string> historyPaths()
    {
        std::vector<std::string> paths;
        auto list = application->getCommandHistoryManager()->getCommandHistory(COpenModel::HistoryList);
        // Paths come out in the order of the list, the file opened last at the end. Entries of
        // another command type are skipped.
        for (const auto& entry : list->getItems())
            if (auto open = std::dynamic_pointer_cast<COpenModel>(entry))
                paths.push_back(open->getFilePathValue());
        return paths;
    }
};

} // namespace

// New project.

TEST_F(ProjectCommandsTest, ANewProjectIsNamedAfterItsTypeAndTakesThePlaceOfAnUntouchedOne)
{
    auto first = playAction(newCommand(), nullptr);
    EXPECT_TRUE(first.confirmations.empty());
    EXPECT_TRUE(first.result);
    ASSERT_EQ(application->getModelCount(), 1u);
    auto model = project(0);
    EXPECT_EQ(first.task->getOutputObject(), model);
    EXPECT_EQ(model->getNameValue(), "Project");
    EXPECT_TRUE(model->getIsEmptyValue());
    EXPECT_FALSE(model->getModifiedValue());
    EXPECT_EQ(model->getPathValue(), "");

    // The untouched project is replaced, not kept beside the new one.
    EXPECT_TRUE(playAction(newCommand(), nullptr).result);
    // The count stays at 1 because the project in the list was still empty; the next check shows
    // that it is a different object.
    ASSERT_EQ(application->getModelCount(), 1u);
    EXPECT_NE(project(0), model);

    openProject("Project");
    openProject("Project_1");
    // Once the first project is no longer empty, nothing is replaced: one project from before, two
    // opened here and one new make four. Project and Project_1 are taken, so the new one becomes
    // Project_2.
    project(0)->setIsEmptyValue(false);
    EXPECT_TRUE(playAction(newCommand(), nullptr).result);
    ASSERT_EQ(application->getModelCount(), 4u);
    EXPECT_EQ(project(3)->getNameValue(), "Project_2");
}

TEST_F(ProjectCommandsTest, RecoveryOffersTheOldestAutosaveFileOfThisProductOnly)
{
    auto source = openProject("Lost");
    const std::string oldest = autosaveOf(source);
    const std::string middle = autosaveOf(source);
    const std::string newest = autosaveOf(source);
    // The ages contradict nothing but the names: the identities are random, so only the
    // modification time can put the three files in order.
    setAge(oldest, 300);
    setAge(middle, 200);
    setAge(newest, 100);
    // Files that are not autosave files of this product, older still, are never offered nor deleted.
    const std::string foreign = autosaveDir() + "notes.txt";
    // Each of these two breaks one part of the name: the first has an identity and the suffix but
    // another extension, the second has the right ending but no identity in front of it.
    const std::string wrongExtension = autosaveDir() + identityText() + "-autosave.qoz";
    const std::string notAnIdentity = autosaveDir() + "mine-autosave.tarne";
    for (const auto& path : {foreign, wrongExtension, notAnIdentity}) {
        std::ofstream(path) << "x";
        setAge(path, 1000);
    }
    // The autosave of an open project is alive.
    source->setModifiedValue(true);
    ASSERT_TRUE(source->autoSave());
    // At 2000 seconds this is the oldest file in the directory. It would be picked first if files
    // belonging to open projects were not passed over.
    setAge(source->getAutoSaveFileName(), 2000);

    auto command = newCommand();
    EXPECT_EQ(command->findAutoSaveFile(), oldest);
    // No is an answer, not a cancellation: the command deletes the file it asked about and goes on
    // to make a new project. The next search then yields the second oldest file, since only one is
    // handled per run.
    auto declined = playAction(command, nullptr, Answers{false, ""});
    EXPECT_EQ(declined.confirmations, std::vector<std::string>{RecoverQuestion});
    EXPECT_TRUE(declined.result);
    EXPECT_FALSE(NCore::File::exists(oldest));
    EXPECT_TRUE(NCore::File::exists(middle));
    EXPECT_EQ(newCommand()->findAutoSaveFile(), middle);
    for (const auto& path : {foreign, wrongExtension, notAnIdentity, source->getAutoSaveFileName()})
        EXPECT_TRUE(NCore::File::exists(path)) << path;
}

TEST_F(ProjectCommandsTest, RecoveringAnAutosaveGivesAModifiedProjectThatAsksWhereToBeSaved)
{
    const std::string saved = savedProject("Kept");
    auto source = openProject("Lost");
    // The path is set before the autosave is written, so the empty path of the recovered project
    // below shows that it does not travel with the contents.
    source->setPathValue(saved);
    const std::string autosave = autosaveOf(source);
    // The project leaves the list so that the recovered one is the only project and stands at
    // index 0.
    application->getModels()->removeItemValue(source);

    auto run = playAction(newCommand(), nullptr, Answers{true, ""});
    EXPECT_EQ(run.confirmations, std::vector<std::string>{RecoverQuestion});
    EXPECT_TRUE(run.result);
    auto recovered = std::dynamic_pointer_cast<ProjectModel>(run.task->getOutputObject());
    ASSERT_TRUE(recovered);
    EXPECT_EQ(project(0), recovered);
    EXPECT_FALSE(recovered->getIsEmptyValue());
    EXPECT_TRUE(recovered->getModifiedValue());
    EXPECT_EQ(recovered->getApplication(), application);
    EXPECT_EQ(recovered->documentNames(0), (std::vector<std::string>{"Lost a", "Lost b"}));
    // Recovery reads the file and leaves it there. The recovered project has no file of its own
    // yet, so this is still the only copy on disk.
    EXPECT_TRUE(NCore::File::exists(autosave));
    // The file a project was saved to is not part of what it writes: the first save asks where to go, and
    // the file it came from stays as it was.
    EXPECT_EQ(recovered->getPathValue(), "");
    // Without a save path the save command has to ask for a file, so it cannot silently write over
    // the one the project once came from.
    EXPECT_FALSE(commandFor<CSaveModel>(recovered, recovered)->hasSavePath());
}

TEST_F(ProjectCommandsTest, ADamagedAutosaveIsReportedLeftInPlaceAndANewProjectMade)
{
    NCore::File::createDir(autosaveDir());
    const std::string damaged = autosaveDir() + identityText() + "-autosave.tarne";
    // The name passes the autosave filter, so the file is offered; only reading it fails.
    std::ofstream(damaged) << "not a project at all";
    auto run = playAction(newCommand(), nullptr, Answers{true, ""});
    ASSERT_EQ(run.errors.size(), 1u);
    // rfind with position 0 can match at the very start only, which makes this a prefix test. The
    // reason after the colon comes from the reader and is left open.
    EXPECT_EQ(run.errors[0].rfind("Could not load project from file " + damaged + ": ", 0), 0u)
        << run.errors[0];
    ASSERT_EQ(application->getModelCount(), 1u);
    // A failed recovery does not end the command: it reports the error and falls back to an empty
    // project.
    EXPECT_TRUE(project(0)->getIsEmptyValue());
    EXPECT_TRUE(NCore::File::exists(damaged));
}

TEST_F(ProjectCommandsTest, RecoveryActsOnlyOnTheFileItsQuestionNamed)
{
    auto source = openProject("Lost");
    const std::string asked = autosaveOf(source);
    const std::string other = autosaveOf(source);
    setAge(asked, 200);
    setAge(other, 100);
    application->getModels()->removeItemValue(source);

    // The file the question was about goes while the question is shown: No deletes no other file, Yes
    // recovers no other file.
    for (bool yes : {false, true}) {
        // initialize and execute are called one by one instead of through playAction, because the
        // file has to vanish between the question and the answer.
        auto command = newCommand();
        auto task = NProcess::MTask::Create(command);
        ASSERT_TRUE(command->initialize(task));
        ASSERT_EQ(task->getConfirmationsValue().size(), 1u);
        // The command remembers the path it asked about. If execute searched again it would find
        // the other file, now the oldest, and delete or recover that one.
        EXPECT_EQ(command->getAskedFile(), asked);
        ASSERT_TRUE(NCore::File::removeFile(asked));
        command->setIsConfirmed(yes);
        ASSERT_TRUE(command->execute(task));
        EXPECT_TRUE(NCore::File::exists(other));
        EXPECT_TRUE(project(0)->getIsEmptyValue());
        // Put back with its old age so that the second round asks about the same file again. The
        // contents do not matter, as the file is removed once more before the answer is carried
        // out.
        std::ofstream(asked) << "again";
        setAge(asked, 200);
    }

    // A run that asked nothing recovers and deletes nothing: the files stay for an explicit New.
    auto unasked = newCommand();
    // The task is executed straight away, without the initialize call made above, and its list of
    // confirmations stays empty although two autosave files are waiting.
    auto task = NProcess::MTask::Create(unasked);
    EXPECT_TRUE(task->execute());
    EXPECT_TRUE(task->getConfirmationsValue().empty());
    EXPECT_TRUE(NCore::File::exists(asked));
    EXPECT_TRUE(NCore::File::exists(other));
    auto fresh = std::dynamic_pointer_cast<ProjectModel>(task->getOutputObject());
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->getIsEmptyValue());
    EXPECT_FALSE(fresh->getModifiedValue());
}

// Open project.

TEST_F(ProjectCommandsTest, OpeningAFileOpensTheProjectAndRecordsItOnceInTheHistory)
{
    auto filters = openCommand();
    // The filters are read only after initialize has run with a task.
    filters->initialize(NProcess::MTask::Create(filters));
    ASSERT_TRUE(filters->getFileFilters());
    bool listed = false;
    for (const auto& filter : filters->getFileFilters()->getItems())
        listed = listed || (filter->getDescriptionValue() == "Project file" && filter->getExtensions() &&
                            filter->getExtensions()->contains(".tarne"));
    EXPECT_TRUE(listed);

    const std::string path = savedProject("Holiday");
    auto run = playAction(openCommand(), nullptr, Answers{true, path});
    EXPECT_TRUE(run.result) << (run.errors.empty() ? "" : run.errors[0]);
    ASSERT_EQ(application->getModelCount(), 1u);
    auto model = project(0);
    EXPECT_EQ(run.task->getOutputObject(), model);
    EXPECT_EQ(model->getPathValue(), path);
    EXPECT_FALSE(model->getModifiedValue());
    EXPECT_FALSE(model->getIsEmptyValue());
    EXPECT_EQ(model->getApplication(), application);
    EXPECT_EQ(model->documentNames(0), (std::vector<std::string>{"Holiday a", "Holiday b"}));
    EXPECT_EQ(historyPaths(), std::vector<std::string>{path});
    auto entry = application->getCommandHistoryManager()->getCommandHistory("COpenModel")->getItem(0);
    // The entry's name is the command's class name, a colon and the path. The recent-projects test
    // further down builds its hand-made entries in the same form.
    EXPECT_EQ(entry->getNameValue(), "COpenModel:" + path);
    // The history file never refers to the running application or its projects.
    EXPECT_FALSE(entry->getTarget());

    // Another file is opened in between so that it takes the end of the history. Without it the
    // first path would be last already and its move could not be seen.
    EXPECT_TRUE(playAction(openCommand(), nullptr, Answers{true, savedProject("Other")}).result);
    const std::string firstIdentity = model->getUUID()->getString();
    // Opened again while it is open, the file is not read a second time: the open project is the answer,
    // changes and all, and the history moves the file to its end.
    model->setModifiedValue(true);
    auto again = playAction(openCommand(), nullptr, Answers{true, path});
    EXPECT_TRUE(again.result);
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(again.task->getOutputObject(), model);
    EXPECT_EQ(historyPaths().size(), 2u);
    EXPECT_EQ(historyPaths().back(), path);
    ASSERT_EQ(application->getModelCount(), 2u);
    EXPECT_EQ(project(0), model);
    EXPECT_TRUE(model->getModifiedValue());
    EXPECT_EQ(model->getUUID()->getString(), firstIdentity);
}

// A value that does not convert costs neither the project nor silence: the project opens with the value
// the place had, and the user is told of the line and the field.
TEST_F(ProjectCommandsTest, OpeningTellsWhichValuesKeptTheirDefaults)
{
    auto model = openProject("Odd");
    std::ostringstream out;
    // Written as plain text first, so that a single value can be changed by a string edit; the
    // result is compressed again before it goes to disk.
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(out, "qoz", model, nullptr, ""));
    application->getModels()->removeItemValue(model);
    std::string text = out.str();
    // The position of the project's first assembly.
    const std::string field = "\n\t\t\t\tIndex::=";
    const auto at = text.find(field);
    ASSERT_NE(at, std::string::npos) << text;
    // The search for the line's end starts at at + 1 because the pattern itself begins with a
    // newline. The pattern is 13 characters long, so for a value of one digit the newline is found
    // at at + 14 and 14 - 13 = 1 character is replaced.
    text.replace(at + field.size(), text.find('\n', at + 1) - at - field.size(), "many");
    const std::string path = folders.home() + "/Odd.tarne";
    // Binary mode keeps the compressed bytes as they are; text mode would alter newline bytes on
    // some platforms.
    std::ofstream(path, std::ios::binary) << SerializerTestTypes::deflateAt(text, 1);

    auto run = playAction(openCommand(), nullptr, Answers{true, path});
    EXPECT_TRUE(run.result) << (run.errors.empty() ? "" : run.errors[0]);
    ASSERT_EQ(application->getModelCount(), 1u);
    // The bad value is a warning and not an error, and the run still succeeds with the project
    // open. The text must name both the rejected value and the field.
    ASSERT_EQ(run.warnings.size(), 1u);
    EXPECT_NE(run.warnings[0].find("\"many\" is no value of the class MIndex"), std::string::npos)
        << run.warnings[0];
    EXPECT_NE(run.warnings[0].find("field Index of MDocumentAssembly"), std::string::npos) << run.warnings[0];
}

// Another name of the open file (a link, a path through a link or with ".." in it) is the same file: the open
// project is the answer. A copy of the file is another file: it opens beside it, with an identity and an
// autosave file of its own.
TEST_F(ProjectCommandsTest, AProjectFileOpensOnceAndACopyOfItGetsAnAutosaveOfItsOwn)
{
    const std::string path = savedProject("Twice");
    const std::string link = folders.home() + "/Linked.tarne";
    std::filesystem::create_symlink(path, link);
    // The folder has to exist, since the file system walks through Sub before it applies the two
    // dots.
    NCore::File::createDir(folders.home() + "/Sub");
    const std::string roundabout = folders.home() + "/Sub/../Twice.tarne";
    const std::string copy = folders.home() + "/Copy of Twice.tarne";
    std::filesystem::copy_file(path, copy);

    auto first = playAction(openCommand(), nullptr, Answers{true, path});
    ASSERT_TRUE(first.result);
    for (const auto& name : {path, link, roundabout}) {
        auto again = playAction(openCommand(), nullptr, Answers{true, name});
        EXPECT_TRUE(again.result) << name;
        // The same object has to come back for the file's own path, the link and the detour, so
        // files are compared by what a path leads to and not by its spelling.
        EXPECT_EQ(again.task->getOutputObject(), first.task->getOutputObject()) << name;
        EXPECT_EQ(application->getModelCount(), 1u) << name;
    }
    auto second = playAction(openCommand(), nullptr, Answers{true, copy});
    ASSERT_TRUE(second.result);
    auto one = std::dynamic_pointer_cast<ProjectModel>(first.task->getOutputObject());
    auto two = std::dynamic_pointer_cast<ProjectModel>(second.task->getOutputObject());
    ASSERT_TRUE(one && two);
    ASSERT_EQ(application->getModelCount(), 2u);
    // Both files hold the same bytes and so the same stored contents. The two open projects still
    // need different identities, or their autosave files would share a name and overwrite each
    // other.
    EXPECT_NE(one->getUUID()->getString(), two->getUUID()->getString());
    EXPECT_NE(one->getAutoSaveFileName(), two->getAutoSaveFileName());
    // Each is a project opened from its file, unchanged.
    EXPECT_FALSE(two->getModifiedValue());
    EXPECT_EQ(two->getPathValue(), copy);

    // Closing one leaves the other's autosave file alone.
    one->setModifiedValue(true);
    two->setModifiedValue(true);
    ASSERT_TRUE(one->autoSave());
    ASSERT_TRUE(two->autoSave());
    // The answer No discards the changes and removes the closed project's autosave. With a shared
    // name this would have taken the other project's unsaved work as well.
    EXPECT_TRUE(playAction(commandFor<CCloseModel>(one, one), nullptr, Answers{false, ""}).result);
    EXPECT_FALSE(NCore::File::exists(one->getAutoSaveFileName()));
    EXPECT_TRUE(NCore::File::exists(two->getAutoSaveFileName()));
}

TEST_F(ProjectCommandsTest, OpeningAProjectKeepsTheAutosaveAnEarlierSessionLeft)
{
    // A session ends with the project changed and autosaved, never saved.
    auto crashed = openProject("Crashed");
    const std::string path = folders.home() + "/Crashed.tarne";
    crashed->setPathValue(path);
    ASSERT_TRUE(crashed->save(nullptr));
    crashed->setModifiedValue(true);
    ASSERT_TRUE(crashed->autoSave());
    const std::string left = crashed->getAutoSaveFileName();
    // Removing the project from the list stands for a session that ended abruptly: the close
    // command, which would have deleted the autosave, never runs.
    application->getModels()->removeItemValue(crashed);

    // Opening the file again and closing it unchanged keeps that work for New to offer.
    auto run = playAction(openCommand(), nullptr, Answers{true, path});
    ASSERT_TRUE(run.result);
    auto opened = std::dynamic_pointer_cast<ProjectModel>(run.task->getOutputObject());
    ASSERT_TRUE(opened);
    // Closing a project deletes the autosave file under its own name. The reopened project must
    // therefore use another name than the earlier session did, or the close below would destroy
    // the work left there.
    EXPECT_NE(opened->getAutoSaveFileName(), left);
    EXPECT_FALSE(opened->getModifiedValue());
    // With a second project open the close only removes one; closing the last project would also
    // put a new empty one in its place.
    openProject("Other");
    EXPECT_TRUE(playAction(commandFor<CCloseModel>(opened, opened), nullptr).result);
    EXPECT_TRUE(NCore::File::exists(left));
    EXPECT_EQ(newCommand()->findAutoSaveFile(), left);
}

TEST_F(ProjectCommandsTest, TheHistoryKeepsTheElevenFilesOpenedLast)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(savedProject("P" + std::to_string(i)));
    for (const auto& path : paths)
        ASSERT_TRUE(playAction(openCommand(), nullptr, Answers{true, path}).result);
    // Twelve files are opened and eleven are kept: P0 falls out at the front and P1 to P11 remain
    // in the order they were opened.
    EXPECT_EQ(historyPaths(), std::vector<std::string>(paths.begin() + 1, paths.end()));
}

TEST_F(ProjectCommandsTest, AFileThatIsNoWholeProjectOpensNothing)
{
    const std::string path = savedProject("Whole");
    std::string bytes;
    ASSERT_TRUE(NCore::File::readFile(path, bytes));
    const std::string truncated = folders.home() + "/Truncated.tarne";
    // Half of the bytes still begin like a project file, so the failure comes from the missing
    // end.
    ASSERT_TRUE(NCore::File::writeFile(truncated, bytes.substr(0, bytes.size() / 2)));
    const std::string presets = folders.home() + "/Presets.tarne";
    // This file and the next are written whole by the same serializer but hold an object that is
    // no project. They are refused for their type, with a different error from that of an
    // unreadable file.
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(presets, MOperationPresetLibrary::Create(), nullptr,
                                                       "compact"));
    const std::string plain = folders.home() + "/Plain.tarne";
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(plain, MModel::Create(), nullptr, "compact"));

    // Each error names the file and the reason.
    struct Case
    {
        std::string path, error, reason;
    };
    const std::string missing = folders.home() + "/Missing.tarne";
    for (const auto& c :
         {Case{truncated, "Could not load project from file " + truncated + ": ", ""},
          Case{missing, "Could not load project from file " + missing + ": ", ""},
          Case{presets, "Project type not supported: " + presets + " holds ", "MOperationPresetLibrary"},
          Case{plain, "Project type not supported: " + plain + " holds ", "MModel"}}) {
        auto run = playAction(openCommand(), nullptr, Answers{true, c.path});
        EXPECT_FALSE(run.result) << c.path;
        ASSERT_EQ(run.errors.size(), 1u) << c.path;
        EXPECT_EQ(run.errors[0].rfind(c.error, 0), 0u) << run.errors[0];
        // Something must follow the prefix, so an error that stops short of giving a reason fails
        // here.
        EXPECT_GT(run.errors[0].size(), c.error.size()) << run.errors[0];
        EXPECT_NE(run.errors[0].find(c.reason), std::string::npos) << run.errors[0];
    }
    // No failed open may leave a half-read project in the list or an entry in the history.
    EXPECT_EQ(application->getModelCount(), 0u);
    EXPECT_TRUE(historyPaths().empty());

    auto command = openCommand();
    // No file was chosen for this command, and validate refuses it before it could run.
    EXPECT_FALSE(command->validate(NProcess::MTask::Create(command)));
}

// Recent projects.

TEST_F(ProjectCommandsTest, RecentProjectsAreOfferedNewestFirstAndReopenTheirFile)
{
    auto recent = std::dynamic_pointer_cast<COpenRecentModel>(COpenRecentModel::Create());
    recent->setTarget(application);
    // The variants are built from the history of the open command, and the command is offered only
    // if there is at least one.
    EXPECT_EQ(recent->getCommandVariants()->getItemCount(), 0u);
    EXPECT_FALSE(isOffered(recent));

    const std::string a = savedProject("A"), b = savedProject("B"), c = savedProject("C");
    for (const auto& path : {a, b, c})
        ASSERT_TRUE(playAction(openCommand(), nullptr, Answers{true, path}).result);
    // An entry the history file holds that is no open-project command is passed over.
    application->getCommandHistoryManager()
        ->getCommandHistory("COpenModel")
        ->addItem(NCommand::MCommand::Create());

    // The variants are requested again on every call, because each opening reorders the history
    // behind them.
    auto labels = [&] {
        std::vector<std::string> texts;
        auto variants = recent->getCommandVariants();
        for (const auto& variant : variants->getItems()) {
            texts.push_back(variant->getDecoration(Attribute::InfoLabel)->toString());
            EXPECT_EQ(variant->getDecoration(Attribute::InfoGroup)->toString(), "Recent Projects");
            EXPECT_EQ(variant->getOwner(), application);
        }
        return texts;
    };
    // The menu runs opposite to the history list: opened as A, B, C, the files are numbered C, B,
    // A. The plain command added above takes no number.
    EXPECT_EQ(labels(), (std::vector<std::string>{"1. " + c, "2. " + b, "3. " + a}));
    // On the variants, not on the type.
    EXPECT_FALSE(COpenRecentModel::Class()->getDecoration(Attribute::InfoGroup));

    // The entry of a project that is open answers that project, as the open command does; closed, it is
    // read from its file again.
    auto variants = recent->getCommandVariants();
    // Index 1 of the variants is B, in the middle of C, B, A. Index 1 of the projects is B too, as
    // they stand in the order of opening.
    auto reopen = variants->getItem(1);
    auto openB = project(1);
    ASSERT_EQ(openB->getPathValue(), b);
    auto run = playAction(reopen, nullptr);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.task->getOutputObject(), openB);
    EXPECT_EQ(application->getModelCount(), 3u);
    // B moves to the front although no file was read: answering with the open project counts as an
    // opening for the history.
    EXPECT_EQ(labels(), (std::vector<std::string>{"1. " + b, "2. " + c, "3. " + a}));
    // With B off the list its entry, now the first, has to read the file. The project is added at
    // the end as a new object, which the two checks below tell apart from the old one.
    application->getModels()->removeItemValue(openB);
    run = playAction(recent->getCommandVariants()->getItem(0), nullptr);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(project(application->getModelCount() - 1)->getPathValue(), b);
    EXPECT_NE(project(application->getModelCount() - 1), openB);

    // A file that has gone is offered all the same and reports why it cannot be opened.
    NCore::File::removeFile(a);
    // The order is now B, C, A, so A is at index 2.
    auto gone = recent->getCommandVariants()->getItem(2);
    // The projects now stand as A, C, B, so index 0 is A. It has to leave the list, or the entry
    // could be answered by the open project and the lost file would not be noticed.
    application->getModels()->removeItemValue(project(0));
    auto failed = playAction(gone, nullptr);
    EXPECT_FALSE(failed.result);
    ASSERT_EQ(failed.errors.size(), 1u);
    EXPECT_EQ(failed.errors[0].rfind("Could not load project from file " + a + ": ", 0), 0u)
        << failed.errors[0];
}

// One file reached by several paths (a link, "." and "..", a history written before) is one recent project,
// shown by its canonical path and found at the place of its newest opening.
TEST_F(ProjectCommandsTest, RecentProjectsNameEachFileOnceByItsCanonicalPath)
{
    namespace fs = std::filesystem;
    // The fixture's folder may itself lie behind a link, so the expected paths are made canonical
    // before they are compared.
    const std::string a = fs::canonical(savedProject("A")).string();
    const std::string b = fs::canonical(savedProject("B")).string();
    const std::string home = fs::canonical(folders.home()).string();
    fs::create_directory_symlink(home, home + "/link");
    fs::create_directory(home + "/sub");
    for (const std::string& spelling :
         {a, home + "/./A.tarne", home + "/link/A.tarne", home + "/sub/../A.tarne", home + "//A.tarne"})
        ASSERT_TRUE(playAction(openCommand(), nullptr, Answers{true, spelling}).result) << spelling;
    // The first spelling opens the project and the other four find it open. Five openings leave
    // one entry, under the canonical path.
    EXPECT_EQ(historyPaths(), std::vector<std::string>{a});

    auto recent = std::dynamic_pointer_cast<COpenRecentModel>(COpenRecentModel::Create());
    recent->setTarget(application);
    auto labels = [&] {
        std::vector<std::string> texts;
        for (const auto& variant : recent->getCommandVariants()->getItems())
            texts.push_back(variant->getDecoration(Attribute::InfoLabel)->toString());
        return texts;
    };
    EXPECT_EQ(labels(), std::vector<std::string>{"1. " + a});

    // Entries as an earlier history file holds them, one file under two paths.
    auto list = application->getCommandHistoryManager()->getCommandHistory(COpenModel::HistoryList);
    for (const std::string& path : {b, home + "/link/A.tarne"}) {
        auto entry = COpenModel::Create();
        entry->setFilePathValue(path);
        entry->setNameValue("COpenModel:" + path);
        // Added to the list directly, which skips the path clean-up and the removal of duplicates
        // that an opening brings. The history now reads A, B, A through the link.
        list->addItem(entry);
    }
    // Read from the newest end, the linked path comes first and is shown as A; B follows, and the
    // older entry for A is dropped as a repeat. Keeping the oldest entry instead would have put B
    // first.
    EXPECT_EQ(labels(), (std::vector<std::string>{"1. " + a, "2. " + b}));
    auto reopen = recent->getCommandVariants()->getItem(0);
    auto run = playAction(reopen, nullptr);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(labels(), (std::vector<std::string>{"1. " + a, "2. " + b}));
}

TEST_F(ProjectCommandsTest, LongRecentPathsAreShownByTheirEnd)
{
    const std::string hundred(100, 'p');
    EXPECT_EQ(COpenRecentModel::entryText(1, hundred), "1. " + hundred);
    // Up to 100 characters are shown whole. This path has 101, so its first character, the x,
    // gives way to the dots and the last 100 remain.
    EXPECT_EQ(COpenRecentModel::entryText(2, "x" + hundred), "2. ... " + hundred);
    // Cut between characters, never inside one.
    std::string wide;
    for (int i = 0; i < 101; ++i)
        wide += "\xc3\xa9";
    const std::string shown = COpenRecentModel::entryText(3, wide);
    EXPECT_EQ(shown, "3. ... " + wide.substr(2));
}

// Save and save as.

TEST_F(ProjectCommandsTest, SaveIsOfferedForChangedProjectsAndSaveAsForEveryProjectThatIsNotEmpty)
{
    auto model = openProject("Offer");
    model->setModifiedValue(false);
    auto save = commandFor<CSaveModel>(model, model);
    auto saveAs = commandFor<CSaveModelAs>(model, model);
    ASSERT_TRUE(save && saveAs);
    EXPECT_FALSE(isOffered(save));
    EXPECT_TRUE(isOffered(saveAs));
    model->setModifiedValue(true);
    EXPECT_TRUE(isOffered(save));
    // The modified flag is still set, so it is the emptiness alone that withdraws both commands.
    model->setIsEmptyValue(true);
    EXPECT_FALSE(isOffered(save));
    EXPECT_FALSE(isOffered(saveAs));

    auto stranger = CSaveModel::Create();
    // The target is the application and not a project, so there is nothing the command could save.
    stranger->setTarget(application);
    EXPECT_FALSE(isOffered(stranger));
}

TEST_F(ProjectCommandsTest, SaveWritesTheProjectToItsFileWithoutAsking)
{
    auto model = openProject("Trip");
    const std::string path = folders.home() + "/Trip.tarne";
    model->setPathValue(path);
    model->setModifiedValue(true);
    // The name is changed on purpose: saving sets it from the file name, so it must read Trip
    // again afterwards.
    model->setNameValue("Something else");
    ASSERT_TRUE(model->autoSave());
    const std::string autosave = model->getAutoSaveFileName();
    ASSERT_TRUE(NCore::File::exists(autosave));

    auto save = commandFor<CSaveModel>(model, model);
    // A save path that is already known is what lets the command run without asking for a file.
    EXPECT_TRUE(save->hasSavePath());
    EXPECT_TRUE(save->hasFileName());
    EXPECT_EQ(save->getFileName(), path);
    auto run = playAction(save, nullptr, Answers{true, ""});
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(NCore::File::exists(path));
    EXPECT_EQ(model->getNameValue(), "Trip");
    EXPECT_FALSE(model->getModifiedValue());
    // After a successful save the autosave has nothing left to protect. If it stayed, a later New
    // would offer it for recovery.
    EXPECT_FALSE(NCore::File::exists(autosave));
    EXPECT_EQ(historyPaths(), std::vector<std::string>{path});
    EXPECT_FALSE(isOffered(save));

    model->setModifiedValue(true);
    EXPECT_TRUE(playAction(save, nullptr).result);
    // A second save of the same file leaves one entry in the history, not two.
    EXPECT_EQ(historyPaths(), std::vector<std::string>{path});
}

TEST_F(ProjectCommandsTest, TheFirstSaveAsksForAFileAndMendsItsExtension)
{
    struct Case
    {
        std::string chosen, written;
    };
    const std::string home = folders.home();
    std::filesystem::create_directories(home + "/with.dot");
    // A missing extension is added, and one in capitals is replaced by the lower-case form. The
    // dot in the third case belongs to the folder, so the file name still counts as having no
    // extension.
    for (const auto& c :
         {Case{home + "/Plain", home + "/Plain.tarne"}, Case{home + "/Upper.TARNE", home + "/Upper.tarne"},
          Case{home + "/with.dot/Named", home + "/with.dot/Named.tarne"}}) {
        auto model = openProject("Unsaved");
        model->setModifiedValue(true);
        auto save = commandFor<CSaveModel>(model, model);
        EXPECT_FALSE(save->hasSavePath());
        auto run = playAction(save, nullptr, Answers{true, c.chosen});
        EXPECT_TRUE(run.result) << c.chosen;
        EXPECT_EQ(model->getPathValue(), c.written);
        EXPECT_TRUE(NCore::File::exists(c.written)) << c.written;
        // The project is named after the file actually written, without folder and extension.
        EXPECT_EQ(model->getNameValue(), NCore::File::getFileStem(c.written));
    }
}

TEST_F(ProjectCommandsTest, AFailedWriteIsReportedWithItsReasonAndLeavesTheProjectModified)
{
    // The folders in this path do not exist and saving does not create them, so the write fails.
    const std::string blocked = folders.home() + "/missing/folder/Trip.tarne";
    // The user is told why, in the system's words.
    const std::string reason = std::string(": no new file can be made there: ") + std::strerror(ENOENT);
    auto model = openProject("Trip");
    model->setPathValue(blocked);
    model->setModifiedValue(true);
    auto run = playAction(commandFor<CSaveModel>(model, model), nullptr);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.errors, std::vector<std::string>{"Could not save project file " + blocked + reason});
    // The path was only assigned and nothing was ever written there, so the failed save takes it
    // back. Compare the failed Save As further down, where a project with a written file keeps its
    // path.
    EXPECT_EQ(model->getPathValue(), "");
    EXPECT_TRUE(model->getModifiedValue());

    auto saveAs = commandFor<CSaveModelAs>(model, model);
    auto asRun = playAction(saveAs, nullptr, Answers{true, blocked});
    EXPECT_FALSE(asRun.result);
    EXPECT_EQ(asRun.errors, std::vector<std::string>{"Could not save project file " + blocked + reason});
    EXPECT_EQ(model->getPathValue(), "") << "a file that could not be written is not the project's";
    EXPECT_EQ(model->getNameValue(), "Trip");
    EXPECT_TRUE(model->getModifiedValue());
    EXPECT_TRUE(historyPaths().empty());
}

TEST_F(ProjectCommandsTest, SaveAsAsksBeforeOverwritingAndRecordsTheNewFile)
{
    const std::string existing = savedProject("Existing");
    auto model = openProject("Copy");
    auto declined = playAction(commandFor<CSaveModelAs>(model, model), nullptr, Answers{false, existing});
    // Here No stops the command before it is executed, unlike the recovery question of New, where
    // the command runs on after a No.
    EXPECT_FALSE(declined.executed);
    EXPECT_EQ(declined.confirmations.size(), 1u);
    auto accepted = playAction(commandFor<CSaveModelAs>(model, model), nullptr, Answers{true, existing});
    EXPECT_TRUE(accepted.result);
    EXPECT_EQ(model->getPathValue(), existing);
    EXPECT_EQ(model->getNameValue(), "Existing");
    EXPECT_FALSE(model->getModifiedValue());
    // The declined attempt left no entry, and the file was put there without a command, so the one
    // entry comes from the accepted save.
    EXPECT_EQ(historyPaths(), std::vector<std::string>{existing});
}

// A Save As that fails leaves the project as it was: its name, its file, and a Save that goes there again.
TEST_F(ProjectCommandsTest, AFailedSaveAsLeavesTheProjectItsNameAndFile)
{
    const std::string kept = folders.home() + "/Kept.tarne";
    auto model = openProject("Kept");
    model->setPathValue(kept);
    // The file is written once before the failure, so the project really has a file to fall back
    // on.
    ASSERT_TRUE(model->save(nullptr));
    model->setModifiedValue(true);
    const std::string blocked = folders.home() + "/missing/Elsewhere.tarne";
    auto failed = playAction(commandFor<CSaveModelAs>(model, model), nullptr, Answers{true, blocked});
    EXPECT_FALSE(failed.result);
    EXPECT_EQ(failed.errors.size(), 1u);
    EXPECT_EQ(model->getPathValue(), kept);
    EXPECT_EQ(model->getNameValue(), "Kept");
    // The changes are still unsaved, so the flag has to stay; it is also what keeps Save on offer.
    EXPECT_TRUE(model->getModifiedValue());

    // The next Save writes the project's own file, without a question.
    auto save = commandFor<CSaveModel>(model, model);
    EXPECT_TRUE(save->hasSavePath());
    EXPECT_EQ(save->getSavePath(), kept);
    EXPECT_TRUE(playAction(save, nullptr, Answers{true, ""}).result);
    EXPECT_FALSE(NCore::File::exists(blocked));
    EXPECT_FALSE(model->getModifiedValue());

    // A project that never had a file still has none: its next Save asks for one.
    auto fresh = openProject("Fresh");
    // The same failure without an earlier file: path and name are those from before the command,
    // which here means no path at all.
    EXPECT_FALSE(playAction(commandFor<CSaveModelAs>(fresh, fresh), nullptr, Answers{true, blocked}).result);
    EXPECT_EQ(fresh->getPathValue(), "");
    EXPECT_EQ(fresh->getNameValue(), "Fresh");
    EXPECT_FALSE(commandFor<CSaveModel>(fresh, fresh)->hasSavePath());
}

// The file of a project open in another window is no file to save a project to, by whichever path it is
// named: the command says so, names it, and asks nothing; the file stays as it was.
TEST_F(ProjectCommandsTest, SavingOntoTheFileOfAnotherOpenProjectIsRefusedNamingIt)
{
    const std::string other = folders.home() + "/Other.tarne";
    auto otherProject = openProject("Other");
    otherProject->setPathValue(other);
    ASSERT_TRUE(otherProject->save(nullptr));
    std::string before;
    // The bytes are read before the refused attempts, so that the comparison at the end shows any
    // write to the file.
    ASSERT_TRUE(NCore::File::readFile(other, before));
    const std::string refusal = "The project \"Other\" is open from " + other +
                                " in another window: close it there first, or save under another name.";

    auto model = openProject("Mine");
    for (const std::string& spelling :
         {other, folders.home() + "/./Other.tarne", folders.home() + "/Other"}) {
        SCOPED_TRACE(spelling);
        auto run = playAction(commandFor<CSaveModelAs>(model, model), nullptr, Answers{true, spelling});
        // The refusal comes before execution and before the question about overwriting; a Yes to
        // that question must not be able to get round it.
        EXPECT_FALSE(run.executed);
        EXPECT_TRUE(run.confirmations.empty()) << "no question to overwrite it";
        EXPECT_EQ(run.errors, std::vector<std::string>{refusal});
        EXPECT_EQ(model->getPathValue(), "");
        EXPECT_EQ(model->getNameValue(), "Mine");
    }
    model->setModifiedValue(true);
    // A project without a file takes its path from the answer in a plain Save as well, so the same
    // check has to hold there.
    auto first = playAction(commandFor<CSaveModel>(model, model), nullptr, Answers{true, other});
    EXPECT_FALSE(first.executed);
    EXPECT_EQ(first.errors, std::vector<std::string>{refusal});
    std::string after;
    ASSERT_TRUE(NCore::File::readFile(other, after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(application->findModelOfFile(other), otherProject);

    // The project's own file is its to write again.
    auto again =
        playAction(commandFor<CSaveModelAs>(otherProject, otherProject), nullptr, Answers{true, other});
    EXPECT_TRUE(again.result);
    // The one question is the usual one about overwriting an existing file. The check for open
    // files leaves out the project being saved, or it could never be written again under its own
    // name.
    EXPECT_EQ(again.confirmations.size(), 1u);
}

// Close.

TEST_F(ProjectCommandsTest, CloseIsOfferedUnlessTheOnlyProjectIsEmpty)
{
    ASSERT_TRUE(playAction(newCommand(), nullptr).result);
    auto only = project(0);
    auto close = commandFor<CCloseModel>(only, only);
    EXPECT_FALSE(isOffered(close));
    // The field is set by name and lifts the rule that a single empty project cannot be closed.
    close->setField("ForceClose", MBoolean::Create(true));
    EXPECT_TRUE(isOffered(close));
    auto run = playAction(close, nullptr);
    EXPECT_TRUE(run.result);
    // The list ends up empty: a forced close does not put a new project in place of the last one.
    EXPECT_EQ(application->getModelCount(), 0u);

    auto first = openProject("First");
    auto second = openProject("Second");
    second->setIsEmptyValue(true);
    // Being empty does not matter while another project is open.
    EXPECT_TRUE(isOffered(commandFor<CCloseModel>(second, second)));
}

TEST_F(ProjectCommandsTest, ClosingAChangedProjectAsksAndSavesOnYes)
{
    // The second project keeps the close from being one of the last project, so the count below
    // falls from two to one.
    auto keep = openProject("Keep");
    auto model = openProject("Trip");
    const std::string path = folders.home() + "/Trip.tarne";
    // The path is set but nothing has been written to it, so the file found afterwards can only
    // come from the save that the answer Yes started.
    model->setPathValue(path);
    model->setModifiedValue(true);
    ASSERT_TRUE(model->autoSave());
    const std::string autosave = model->getAutoSaveFileName();

    auto run = playAction(commandFor<CCloseModel>(model, model), nullptr, Answers{true, ""});
    EXPECT_EQ(run.confirmations, std::vector<std::string>{SaveQuestion});
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(NCore::File::exists(path));
    EXPECT_FALSE(NCore::File::exists(autosave));
    // The save made on closing enters the history just as the save command does.
    EXPECT_EQ(historyPaths(), std::vector<std::string>{path});
    ASSERT_EQ(application->getModelCount(), 1u);
    EXPECT_EQ(project(0), keep);
}

TEST_F(ProjectCommandsTest, ClosingAChangedProjectWithNoWritesNothingButDropsTheAutosave)
{
    openProject("Keep");
    auto model = openProject("Trip");
    const std::string path = folders.home() + "/Trip.tarne";
    model->setPathValue(path);
    model->setModifiedValue(true);
    ASSERT_TRUE(model->autoSave());
    const std::string autosave = model->getAutoSaveFileName();
    auto run = playAction(commandFor<CCloseModel>(model, model), nullptr, Answers{false, ""});
    EXPECT_TRUE(run.result);
    EXPECT_FALSE(NCore::File::exists(path));
    // After a No the autosave has to go as well, or the next New would offer the changes just
    // discarded.
    EXPECT_FALSE(NCore::File::exists(autosave));
    EXPECT_EQ(application->getModelCount(), 1u);

    // Unchanged: no question at all.
    auto quiet = playAction(commandFor<CCloseModel>(project(0), project(0)), nullptr);
    EXPECT_TRUE(quiet.confirmations.empty());
}

TEST_F(ProjectCommandsTest, AFailedSaveKeepsTheProjectOpen)
{
    openProject("Keep");
    auto model = openProject("Trip");
    // The missing folder makes the save fail after the answer Yes.
    model->setPathValue(folders.home() + "/missing/Trip.tarne");
    model->setModifiedValue(true);
    auto run = playAction(commandFor<CCloseModel>(model, model), nullptr, Answers{true, ""});
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.errors.size(), 1u);
    // The close stops when its save fails. Going on would lose changes that exist nowhere else.
    EXPECT_EQ(application->getModelCount(), 2u);
}

TEST_F(ProjectCommandsTest, AProjectMissingFromTheListClosesWithoutTouchingTheListedOne)
{
    auto listed = openProject("Listed");
    auto gone = openProject("Gone");
    // The project is taken from the list without the command's knowledge, so the command later
    // looks for something that is not there.
    application->getModels()->removeItemValue(gone);
    auto run = playAction(commandFor<CCloseModel>(gone, gone), nullptr);
    EXPECT_TRUE(run.result);
    ASSERT_EQ(application->getModelCount(), 1u);
    // A failed lookup must not end in the removal of whichever project happens to be listed, nor
    // in treating the listed one as the last.
    EXPECT_EQ(project(0), listed);
    EXPECT_FALSE(listed->getIsEmptyValue());
    // Not emptied either: it was closed already.
    EXPECT_EQ(gone->getNameValue(), "Gone");
    EXPECT_EQ(gone->getComposition()->getAssemblyCount(), 1u);
}

TEST_F(ProjectCommandsTest, ClosingTheLastProjectPutsAFreshOneInItsPlaceAndRecoversNothing)
{
    auto lost = openProject("Lost");
    // This file has the right name and belongs to no open project, so a New started by the user
    // would ask about it.
    const std::string stale = autosaveOf(lost);
    application->getModels()->removeItemValue(lost);
    auto model = openProject("Only");
    auto run = playAction(commandFor<CCloseModel>(model, model), nullptr);
    EXPECT_TRUE(run.result);
    // The replacement is made without the recovery question, even though an autosave file is
    // waiting. Asking here would offer old work to a user who only wanted to close.
    EXPECT_TRUE(run.confirmations.empty());
    ASSERT_EQ(application->getModelCount(), 1u);
    auto fresh = project(0);
    EXPECT_TRUE(fresh->getIsEmptyValue());
    EXPECT_FALSE(fresh->getModifiedValue());
    EXPECT_TRUE(fresh->getComposition()->getAssemblyCount() == 0);
    // The stale autosave stays for an explicit New to offer.
    EXPECT_TRUE(NCore::File::exists(stale));
    EXPECT_EQ(newCommand()->findAutoSaveFile(), stale);
}

TEST_F(ProjectCommandsTest, ClosingTheLastProjectLetsGoOfWhatItsHistoryHeld)
{
    auto model = openProject("Only");
    auto* transactions = MTransactionManager::Singleton().get();
    const auto key = model->composition()->getAssemblyKeys().front()->getValue();
    // A weak pointer watches the assembly without keeping it alive, so it shows when the last
    // owner has let go.
    std::weak_ptr<MDocumentAssembly> removed = model->assembly(key);
    // The removal is wrapped in a transaction so that it can be undone; from then on the undo
    // history owns the removed assembly.
    ASSERT_TRUE(transactions->beginTransaction(model, 1));
    ASSERT_TRUE(model->composition()->removeAssembly(key));
    ASSERT_TRUE(transactions->endTransaction(model, 1));
    ASSERT_TRUE(transactions->canRollbackTransaction(model));
    EXPECT_FALSE(removed.expired()) << "kept for its undo";

    // Closed without saving the change.
    ASSERT_TRUE(playAction(commandFor<CCloseModel>(model, model), nullptr, Answers{false, ""}).result);
    // The test still holds the project itself, so the assembly is not freed through the project's
    // destruction. It goes because closing clears the transaction history, which the next check
    // confirms from the manager's side.
    EXPECT_TRUE(removed.expired());
    EXPECT_FALSE(transactions->canRollbackTransaction(model));
}
