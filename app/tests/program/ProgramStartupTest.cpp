// The start-up's two ways in: with a project named on the command line it opens that project and takes no
// splash wait; with nothing on the command line it waits with the splash and starts one empty project.
// Each suite runs in a process of its own, as the start-up runs once per process.

#include "ProgramFixture.h"

#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QSplashScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using NTarne::UiTarneApplication;

// What a run showed of itself: its splash messages, the waits it took, and its windows once the event
// loop ran.
struct StartupRecord
{
    QStringList messages;
    std::vector<unsigned long> waits;
    bool loopRan = false;
    int windowCount = -1;
    std::string projectPath;
    std::string projectName;
    bool projectModified = true;
    QString title;
};

NTarne::TarneStartup::Hooks recordingHooks(StartupRecord& record)
{
    NTarne::TarneStartup::Hooks hooks;
    hooks.applicationCreated = [&record](UiApplication& application) {
        EXPECT_TRUE(application.hasSplash());
        QObject::connect(&application.getSplashScreen(), &QSplashScreen::messageChanged,
                         [&record](const QString& message) { record.messages.append(message); });
    };
    hooks.splashWait = [&record](unsigned long seconds) { record.waits.push_back(seconds); };
    hooks.eventLoopStarted = [&record](QWidget* mainWidget) {
        record.loopRan = true;
        auto* application = qobject_cast<UiTarneApplication*>(mainWidget);
        if (application) {
            record.windowCount = static_cast<int>(application->windows().size());
            if (auto* window = application->windows().value(0)) {
                if (auto project = window->getModel()) {
                    record.projectPath = project->getPathValue();
                    record.projectName = project->getNameValue();
                    record.projectModified = project->getModifiedValue();
                }
                if (window->mainWindow())
                    record.title = window->mainWindow()->windowTitle();
            }
            QTimer::singleShot(0, application, &UiTarneApplication::exit);
        }
        // Whatever failed above, the run ends instead of waiting for a user.
        QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    };
    return hooks;
}

int runStartup(const std::vector<std::string>& arguments, const NTarne::TarneStartup::Hooks& hooks)
{
    std::vector<std::string> copies = {"tarne"};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& copy : copies)
        argv.push_back(copy.data());
    argv.push_back(nullptr);
    return NTarne::TarneStartup::run(static_cast<int>(copies.size()), argv.data(), hooks);
}

} // namespace

TEST(ProgramStartupProject, AProjectOnTheCommandLineOpensInTheFirstWindowWithoutTheSplashWait)
{
    TarneTest::ProgramEnvironment environment;
    const std::string project = environment.path("coast.tarne");
    StartupRecord record;
    auto hooks = recordingHooks(record);
    bool written = false;
    hooks.stepStarted = [&](const QString& key) {
        // The project types exist only once the packages are loaded: the file is saved as a project
        // saves itself, just before start-up opens what its command line names.
        if (key != QLatin1String("Opening"))
            return;
        auto application = NModel::MApplication::Singleton(std::string());
        auto model = application ? application->createModel() : nullptr;
        ASSERT_TRUE(model);
        model->setNameValue("coast");
        model->setPathValue(project);
        written = model->save(nullptr);
    };

    EXPECT_EQ(runStartup({project}, hooks), 0);
    ASSERT_TRUE(written);
    ASSERT_TRUE(record.loopRan);
    EXPECT_TRUE(record.waits.empty());
    EXPECT_TRUE(record.messages.contains("Loading file...")) << record.messages.join(",").toStdString();
    // The new project the start-up made first gave its place to the opened one.
    EXPECT_EQ(record.windowCount, 1);
    EXPECT_EQ(record.projectPath, project);
    EXPECT_EQ(record.projectName, "coast");
    EXPECT_FALSE(record.projectModified);
    EXPECT_EQ(record.title, QStringLiteral("TARNE - coast"));
    EXPECT_TRUE(std::filesystem::is_regular_file(project));
}

TEST(ProgramStartupPlain, WithoutAFileTheSplashWaitsFourSecondsAndOneEmptyProjectStarts)
{
    TarneTest::ProgramEnvironment environment;
    StartupRecord record;
    const auto hooks = recordingHooks(record);

    EXPECT_EQ(runStartup({}, hooks), 0);
    ASSERT_TRUE(record.loopRan);
    EXPECT_EQ(record.waits, std::vector<unsigned long>({4}));
    EXPECT_FALSE(record.messages.contains("Loading file...")) << record.messages.join(",").toStdString();
    EXPECT_TRUE(record.messages.contains("Checking for updates..."));
    EXPECT_EQ(record.windowCount, 1);
    EXPECT_TRUE(record.projectPath.empty());
}
