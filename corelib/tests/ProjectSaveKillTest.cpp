// Saves killed at random moments: a child process saves a large project over and over, the test kills it
// with SIGKILL at a random moment, and the project file must then read back whole, as the project it held
// before or as the one being saved.

#include "ApplicationProbes.h"
#include "Core/File.h"
#include "ModelProbes.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace NModel;
using namespace NReflection;

namespace {

// A project of many documents, each with operations; its name tells the versions apart.
std::shared_ptr<ApplicationProbes::TripModel> largeProject(const std::shared_ptr<MApplication>& application,
                                                           const std::string& name, int documents)
{
    auto model = std::dynamic_pointer_cast<ApplicationProbes::TripModel>(application->createModel());
    model->setNameValue(name);
    auto composition =
        ModelProbes::makeComposition({std::vector<uint64_t>(static_cast<std::size_t>(documents), 1)});
    for (const auto& assembly : composition->getAssemblyValues())
        for (const auto& document : assembly->getDocuments()->getItems())
            for (int k = 0; k < 4; ++k)
                document->addOperation(ModelProbes::ProbeAdd::Create("op" + std::to_string(k), k));
    model->getModelItems()->addItem(composition);
    return model;
}

// The name of the project the file holds, or the empty text when it does not read whole.
std::string projectNameIn(const std::string& path, uint64_t expectedDocuments)
{
    MObject::Shared object;
    if (!MSerializerFactory::Singleton()->readAs(path, ApplicationProbes::TripModel::Class(), object,
                                                 nullptr))
        return std::string();
    auto model = std::dynamic_pointer_cast<ApplicationProbes::TripModel>(object);
    auto items = model ? model->getModelItems() : nullptr;
    auto composition = items && items->getItemCount() == 1
                           ? std::dynamic_pointer_cast<MDocumentComposition>(items->getItem(0))
                           : nullptr;
    if (!composition || composition->computeCompositionFrameCount() != expectedDocuments)
        return std::string();
    return model->getNameValue();
}

} // namespace

TEST(ProjectSaveKillTest, AKilledSaveLeavesTheOldOrTheNewProjectWhole)
{
    ApplicationProbes::ScratchUserFolders folders;
    auto application = ApplicationProbes::TripApplication::Create();
    ASSERT_TRUE(application->setup());
    constexpr int documents = 40;
    const std::string path = folders.home() + "/Large.tarne";

    auto project = largeProject(application, "version-0", documents);
    project->setPathValue(path);
    ASSERT_TRUE(project->save(nullptr)) << project->messages().errorText();
    ASSERT_EQ(projectNameIn(path, documents), "version-0");

    // How long one save takes in a child, where the first writes to memory copy its pages.
    long long saveMicros = 0;
    for (int probe = 0; probe < 2; ++probe) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(project->save(nullptr) ? 0 : 3);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        saveMicros = std::max<long long>(saveMicros, std::chrono::duration_cast<std::chrono::microseconds>(
                                                         std::chrono::steady_clock::now() - started)
                                                         .count());
    }
    ASSERT_EQ(projectNameIn(path, documents), "version-0");

    // Kills spread over the first save and the start of the next, within a few seconds in all; every
    // phase of a save (writing the temporary file, flushing, renaming) is hit by some of them. A save
    // timed while the machine was busier or calmer than now may put every kill on one side of the end of
    // a save: while only one outcome has come, the range of the kills is stretched or shrunk every five
    // trials, for a minute at most.
    std::mt19937 random(20261217);
    long long range = saveMicros * 5 / 4;
    std::string previous = "version-0";
    int trials = 0, completed = 0;
    const auto begin = std::chrono::steady_clock::now();
    const auto oneOutcome = [&] { return completed == 0 || completed == trials; };
    while (trials < 10 ||
           (trials < 200 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(4)) ||
           (oneOutcome() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(60))) {
        if (trials >= 10 && trials % 5 == 0 && oneOutcome())
            range = completed == 0 ? range * 2 : std::max(range / 2, 1LL);
        std::uniform_int_distribution<long long> delay(0, range);
        ++trials;
        const std::string name = "version-" + std::to_string(trials);
        project->setNameValue(name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves until it is killed.
            for (;;)
                if (!project->save(nullptr))
                    _exit(3);
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own, status " << status;
        const std::string found = projectNameIn(path, documents);
        ASSERT_TRUE(found == previous || found == name)
            << "trial " << trials << ": the file holds \"" << found << "\", expected " << previous << " or "
            << name;
        completed += found == name ? 1 : 0;
        previous = found;
    }
    // Both outcomes occur: some kills came before a save had ended, some after.
    std::cout << trials << " trials, " << completed << " completed, a save takes " << saveMicros
              << " us, the last kills within " << range << " us" << std::endl;
    EXPECT_GT(completed, 0) << trials << " trials, a save takes " << saveMicros << " us";
    EXPECT_LT(completed, trials) << trials << " trials, a save takes " << saveMicros << " us";
}

// Saves that fail part way, as on a full disk: a child whose files may not grow beyond half the project
// saves and autosaves; both fail and say so, and the project and autosave files stay as they were.
TEST(ProjectSaveKillTest, ASaveThatCannotBeWrittenWholeKeepsTheOldFiles)
{
    ApplicationProbes::ScratchUserFolders folders;
    auto application = ApplicationProbes::TripApplication::Create();
    ASSERT_TRUE(application->setup());
    constexpr int documents = 40;
    const std::string path = folders.home() + "/Full.tarne";
    auto project = largeProject(application, "version-0", documents);
    project->setPathValue(path);
    ASSERT_TRUE(project->save(nullptr)) << project->messages().errorText();
    ASSERT_TRUE(project->autoSave()) << project->messages().errorText();
    const std::string autosave = project->getAutoSaveFileName();
    const std::string projectBytes = ZavrekTest::fileBytes(path);
    const std::string autosaveBytes = ZavrekTest::fileBytes(autosave);
    ASSERT_GT(projectBytes.size(), 1000u);

    project->setNameValue("version-1");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = projectBytes.size() / 2;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        int failures = 0;
        if (!project->save(nullptr) && project->messages().hasErrors())
            ++failures;
        if (!project->autoSave() && project->messages().hasErrors())
            ++failures;
        _exit(failures == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a save that could not be written whole was not reported";
    EXPECT_EQ(ZavrekTest::fileBytes(path), projectBytes);
    EXPECT_EQ(ZavrekTest::fileBytes(autosave), autosaveBytes);
    EXPECT_EQ(projectNameIn(path, documents), "version-0");
    // Nothing of the failed saves is left beside the files.
    std::size_t beside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders.home()))
        beside += entry.path().filename().string().find("Full") != std::string::npos ? 1 : 0;
    EXPECT_EQ(beside, 1u);
}
