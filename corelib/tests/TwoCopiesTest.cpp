// Two running copies of the program with one HOME. Each copy is a child process: this test binary run
// again with only TwoCopiesChild.Run selected and its part named in the environment. The children and the
// test meet through files in the shared HOME.

#include "ProjectProbes.h"

#include "Command/CNewModel.h"
#include "Command/COpenModel.h"
#include "Command/MCommand.h"
#include "Core/File.h"
#include "Model/MCommandHistoryManager.h"
#include "Model/MOperationPreset.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperationSequence.h"
#include "Process/MProcess.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace NModel;
using namespace NReflection;
using ProjectProbes::ProjectApplication;
using ProjectProbes::ProjectModel;

namespace {

const char* const RoleVariable = "ZAVREK_TWO_COPIES_ROLE";
const char* const NameVariable = "ZAVREK_TWO_COPIES_NAME";

std::string home()
{
    const char* value = std::getenv("HOME");
    return value ? value : "";
}

std::string meetingFile(const std::string& name)
{
    return home() + "/" + name;
}

void writeText(const std::string& name, const std::string& text)
{
    const std::string path = meetingFile(name);
    {
        std::ofstream(path + ".part") << text;
    }
    std::rename((path + ".part").c_str(), path.c_str());
}

// Waits up to a minute for the other side to write the file; its lines, or nothing when it never came.
std::vector<std::string> waitFor(const std::string& name)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!NCore::File::exists(meetingFile(name))) {
        if (std::chrono::steady_clock::now() > end)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream in(meetingFile(name));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

std::shared_ptr<MApplication> startCopy()
{
    ProjectProbes::defineProduct();
    auto application = ProjectApplication::Create();
    EXPECT_TRUE(application->setup());
    MApplication::Singleton(std::string()) = application;
    return application;
}

std::string offeredAutoSave(const std::shared_ptr<MApplication>& application)
{
    auto command = std::dynamic_pointer_cast<CNewModel>(
        MObjectFactory::Singleton()->createCommand(application, CNewModel::Class(), nullptr));
    return command ? command->findAutoSaveFile() : std::string("(no command)");
}

std::shared_ptr<ProjectModel> openFile(const std::shared_ptr<MApplication>& application,
                                       const std::string& path)
{
    auto command = std::dynamic_pointer_cast<COpenModel>(
        MObjectFactory::Singleton()->createCommand(application, COpenModel::Class(), nullptr));
    auto run = CommandProbes::playAction(command, nullptr, CommandProbes::Answers{true, path});
    return run.result ? std::dynamic_pointer_cast<ProjectModel>(run.task->getOutputObject()) : nullptr;
}

// A copy with two open projects saved to files: A autosaved, B not (its autosave file is still to come).
void holdProjects()
{
    auto application = startCopy();
    std::string lines;
    for (const char* name : {"A", "B"}) {
        auto model = std::dynamic_pointer_cast<ProjectModel>(
            application->createModel(ProjectModel::Class(), "", name));
        ASSERT_TRUE(model);
        ASSERT_TRUE(application->addModel(model));
        model->setPathValue(home() + "/" + name + ".tarne");
        ASSERT_TRUE(model->save(nullptr));
        model->setIsEmptyValue(false);
        model->setModifiedValue(true);
        if (std::string(name) == "A") {
            ASSERT_TRUE(model->autoSave());
        }
        lines += model->getAutoSaveFileName() + "\n";
    }
    writeText("holder.ready", lines);
    // Ended by the test, as a crash ends a program.
    (void)waitFor("holder.quit");
}

// A second copy: what it offers to recover, and the autosave files of the two projects it opens.
void lookAtProjects()
{
    auto application = startCopy();
    std::string lines = offeredAutoSave(application) + "\n";
    for (const char* name : {"A", "B"}) {
        auto model = openFile(application, home() + "/" + name + ".tarne");
        lines += (model ? model->getAutoSaveFileName() : std::string("(not opened)")) + "\n";
    }
    writeText(std::string("second.") + std::getenv(NameVariable), lines);
    (void)NProcess::MProcess::terminateAllProcesses();
}

// A copy that starts with the others, then adds a preset and a recent file of its own name and saves.
void addUserData()
{
    const std::string name = std::getenv(NameVariable);
    auto application = startCopy();
    writeText(name + ".ready", "");
    ASSERT_FALSE(waitFor(name + ".go").empty());
    auto sequence = NProcess::MOperationSequence::Create();
    sequence->addOperation(ApplicationProbes::makeEffect(1));
    application->getOperationPresetsLibrary()->createPreset(name, sequence, nullptr, true);
    EXPECT_TRUE(application->savePresetLibrary()) << application->messages().errorText();
    auto command = NCommand::MCommand::Create();
    command->setNameValue("MCommand:" + name);
    application->getCommandHistoryManager()->addCommand(command, 10);
    EXPECT_TRUE(application->saveCommandHistoryManager()) << application->messages().errorText();
    EXPECT_TRUE(application->shutdown());
    writeText(name + ".done", "");
}

class TwoCopiesTest : public ::testing::Test
{
protected:
    pid_t spawn(const std::string& role, const std::string& name)
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable = *entry;
            // The child writes no report of its own over the test's.
            if (variable.rfind("GTEST_", 0) != 0)
                variables.push_back(variable);
        }
        variables.push_back(std::string(RoleVariable) + "=" + role);
        variables.push_back(std::string(NameVariable) + "=" + name);
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        char self[4096] = {};
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
        EXPECT_GT(length, 0);
        std::string filter = "--gtest_filter=TwoCopiesChild.Run";
        char* argv[] = {self, filter.data(), nullptr};
        // What the child prints goes to a file of its own, shown when it fails.
        const std::string log = meetingFile(role + "." + name + ".log");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, self, &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        children.push_back(pid);
        logs[pid] = log;
        return pid;
    }
    // The child's exit status; -1 when it did not end by itself.
    int finish(pid_t pid)
    {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return -1;
        children.erase(std::remove(children.begin(), children.end(), pid), children.end());
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code > 0)
            ADD_FAILURE() << ZavrekTest::fileBytes(logs[pid]);
        return code;
    }
    void TearDown() override
    {
        for (pid_t pid : children) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }

    ApplicationProbes::ScratchUserFolders folders;
    std::vector<pid_t> children;
    std::map<pid_t, std::string> logs;
};

} // namespace

TEST(TwoCopiesChild, Run)
{
    const char* role = std::getenv(RoleVariable);
    if (!role)
        GTEST_SKIP() << "a part that TwoCopiesTest runs in a child process";
    const std::string part = role;
    if (part == "holder")
        holdProjects();
    else if (part == "second")
        lookAtProjects();
    else if (part == "user")
        addUserData();
    else
        FAIL() << "no part " << part;
}

TEST_F(TwoCopiesTest, ALiveProjectsAutosaveIsItsOwnersAndComesBackOnlyAfterIt)
{
    const pid_t holder = spawn("holder", "");
    const auto held = waitFor("holder.ready");
    ASSERT_EQ(held.size(), 2u);
    ASSERT_TRUE(NCore::File::isFile(held[0]));

    // While the owner runs, the other copy neither offers its autosave file nor shares an identity with
    // either of its projects, also with the one that has not autosaved yet.
    ASSERT_EQ(finish(spawn("second", "1")), 0);
    const auto seen = waitFor("second.1");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "");
    EXPECT_NE(seen[1], held[0]);
    EXPECT_NE(seen[2], held[1]);
    EXPECT_NE(seen[2], "(not opened)");

    // The owner ends as a crash ends it: its autosave file is left, and offered now.
    ::kill(holder, SIGKILL);
    EXPECT_EQ(finish(holder), -1);
    ASSERT_EQ(finish(spawn("second", "2")), 0);
    const auto after = waitFor("second.2");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], held[0]);
}

TEST_F(TwoCopiesTest, PresetsAndRecentFilesOfBothCopiesAreKept)
{
    // Both copies read the user files before either writes them.
    const pid_t one = spawn("user", "one");
    const pid_t two = spawn("user", "two");
    ASSERT_FALSE(waitFor("one.ready").empty());
    ASSERT_FALSE(waitFor("two.ready").empty());
    writeText("one.go", "");
    ASSERT_FALSE(waitFor("one.done").empty());
    writeText("two.go", "");
    ASSERT_FALSE(waitFor("two.done").empty());
    EXPECT_EQ(finish(one), 0);
    EXPECT_EQ(finish(two), 0);

    const std::string data = folders.userDataDir();
    // The classes the copies wrote are known here too.
    ProjectProbes::defineProduct();
    ApplicationProbes::PresetEffect::Class();
    MObject::Shared object;
    ASSERT_TRUE(MSerializerFactory::Singleton()->read(data + "Presets.qop", object, nullptr));
    auto library = NProcess::MOperationPresetLibrary::Cast(object);
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->hasPresetName("one"));
    EXPECT_TRUE(library->hasPresetName("two"));

    ASSERT_TRUE(MSerializerFactory::Singleton()->read(data + "History.qoh", object, nullptr));
    auto history = NProcess::MCommandHistoryManager::Cast(object);
    ASSERT_TRUE(history);
    std::vector<std::string> names;
    for (const auto& entry : history->getCommandHistory("MCommand")->getItems())
        names.push_back(entry->getNameValue());
    EXPECT_EQ(names, (std::vector<std::string>{"MCommand:one", "MCommand:two"}));
}
