// The user's work outlives a stop: the installed program, stopped by a signal while its project holds
// changes, leaves the project's autosave file; a start stopped while it offers the file leaves it too, and
// the next start offers it and shows the project again. That last start runs in this process, as the
// start-up runs once per process.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace TarneTest;
namespace fs = std::filesystem;

// The files below the folder whose names end so.
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& ending)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(it->path().string());
    }
    return found;
}

} // namespace

TEST(ProgramRecovery, AStopSignalLeavesTheChangedProjectForTheNextStartToOffer)
{
    ProgramEnvironment environment;
    const std::string picture = environment.writePicture("pier.png", 40, 30);
    // A process of its own, stopped as a logout stops it, once its project holds the imported picture.
    const auto stopped = runProgram({picture}, 90000, [&](int pid) {
        // The new project owns its autosave file from the moment it is placed; the picture comes in
        // right after.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (filesEndingIn(environment.home(), "-autosave.tarne.lock").empty() &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ::kill(pid, SIGTERM);
    });
    EXPECT_EQ(stopped.exitCode, 0) << stopped.errorOutput;
    const auto left = filesEndingIn(environment.home(), "-autosave.tarne");
    ASSERT_EQ(left.size(), 1u) << stopped.errorOutput;

    // A start stopped while it asks whether to recover the file (or before it could ask) leaves it too:
    // neither the question's No nor anything else deletes it on the way out.
    // The user's folder holds the settings file before the program starts; the cache folder is made as the
    // application model is set up, after the stop signals are heard (the first run made it already).
    const std::string cache = environment.path(".cache/Zavrek/TARNE");
    fs::remove_all(cache);
    const auto interrupted = runProgram({}, 90000, [&](int pid) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::is_directory(cache) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Past the splash's four seconds: the question is up by then on all but a very busy machine.
        std::this_thread::sleep_for(std::chrono::seconds(8));
        ::kill(pid, SIGTERM);
    });
    EXPECT_EQ(interrupted.exitCode, 0) << interrupted.errorOutput;
    ASSERT_EQ(filesEndingIn(environment.home(), "-autosave.tarne"), left) << interrupted.errorOutput;

    // The next start asks whether to recover it; Yes shows the project with its picture, changed.
    ModalAnswers* answers = nullptr;
    QString question;
    std::vector<std::string> recovered;
    bool modified = false;
    NTarne::TarneStartup::Hooks hooks;
    hooks.applicationCreated = [&](UiApplication&) {
        answers = new ModalAnswers;
        answers->expect([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            question = box->text();
            box->button(QMessageBox::Yes)->click();
            return true;
        });
    };
    hooks.splashWait = [](unsigned long) {};
    hooks.eventLoopStarted = [&](QWidget* mainWidget) {
        auto* application = qobject_cast<NTarne::UiTarneApplication*>(mainWidget);
        if (application && application->windows().size() == 1) {
            auto project = projectOf(application->windows().first());
            recovered = documentNames(project);
            modified = project && project->getModifiedValue();
        }
        // Stopped again, by a real signal to this process: the recovered project is left as it came.
        ::kill(::getpid(), SIGTERM);
        QTimer::singleShot(20000, qApp, &QCoreApplication::quit);
    };
    std::vector<char*> argv = {const_cast<char*>("tarne"), nullptr};
    EXPECT_EQ(NTarne::TarneStartup::run(1, argv.data(), hooks), 0);
    EXPECT_EQ(question,
              QStringLiteral("An unsaved project filed has been found. Do you wish to recover it?"));
    EXPECT_EQ(recovered, std::vector<std::string>({"pier"}));
    EXPECT_TRUE(modified);
    EXPECT_EQ(filesEndingIn(environment.home(), "-autosave.tarne"), left);
    if (answers) {
        EXPECT_TRUE(answers->allAnswered());
        EXPECT_TRUE(answers->unexpected().isEmpty()) << answers->unexpected().join("\n").toStdString();
    }
    delete answers;
}
