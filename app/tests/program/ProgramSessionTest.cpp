// The program as a user meets it: started on an installation laid out as the install step makes it, with a
// picture named on its command line; then New, Save As, Close, Open Recent, About and Quit through the menus
// of its windows; the saved project reads back as it was saved. Runs under Xvfb where the test script starts
// one, else offscreen. Screenshots of the main window and the about box go to the build folder.

#include "ProgramDriving.h"
#include "ProgramFixture.h"
#include "QobText.h"

#include "Command/CCloseModel.h"
#include "Command/CNewModel.h"
#include "Command/COpenRecentModel.h"
#include "Command/CSaveModel.h"
#include "CoreUi/UiAction.h"
#include "Model/MApplication.h"
#include "Model/MDocumentAssembly.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MPackageManager.h"
#include "Serialization/MSerializerFactory.h"
#include "Tarne/About.h"
#include "Tarne/MTarneModel.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

namespace {

using TarneTest::qobText;
using namespace TarneTest;

using NTarne::MTarneModel;
using NTarne::UiTarneApplication;
using NTarne::UiTarneModelWindow;

class Thrower : public QObject
{
protected:
    bool event(QEvent*) override { throw std::runtime_error("a handler failed"); }
};

} // namespace

TEST(ProgramSession, StartsOpensAPictureAndRunsTheFileMenuToQuit)
{
    TarneTest::ProgramEnvironment environment;
    const std::string picture = environment.writePicture("harbour.png", 64, 48);
    const std::string saved = environment.path("Projects/harbour.tarne");
    std::filesystem::create_directories(environment.path("Projects"));

    QStringList splashMessages;
    QStringList steps;
    std::unique_ptr<ModalAnswers> answers;
    std::string savedText;
    std::string reopenedText;
    std::vector<std::string> namesAtSave;
    std::vector<std::string> namesReopened;
    bool scenarioRan = false;

    NTarne::TarneStartup::Hooks hooks;
    hooks.applicationCreated = [&](UiApplication& application) {
        EXPECT_TRUE(application.hasSplash());
        QObject::connect(&application.getSplashScreen(), &QSplashScreen::messageChanged,
                         [&](const QString& message) { splashMessages.append(message); });
        answers = std::make_unique<ModalAnswers>();
    };
    hooks.stepStarted = [&](const QString& key) { steps.append(key); };
    std::function<void(QWidget*)> scenario = [&](QWidget* mainWidget) {
        scenarioRan = true;
        auto* application = qobject_cast<UiTarneApplication*>(mainWidget);
        ASSERT_TRUE(application);
        ASSERT_EQ(application->windows().size(), 1);
        UiTarneModelWindow* first = application->windows().first();
        MainWindow* window = first->mainWindow();
        ASSERT_TRUE(window && window->isVisible());
        EXPECT_EQ(menuTitles(window), QStringList({"&File", "&Edit", "&View", "&Window", "&Help"}));
        EXPECT_EQ(window->windowTitle().left(8), QStringLiteral("TARNE - "));
        // The picture of the command line became a document of the new project.
        EXPECT_EQ(documentNames(projectOf(first)), std::vector<std::string>({"harbour"}));

        // A handler that throws does not end the program.
        Thrower thrower;
        QEvent event(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));

        QTest::qWait(300);
        EXPECT_FALSE(saveShot(window, "tarne-main-window.png").isEmpty());

        // New: a second project in a window of its own.
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CNewModel")));
        ASSERT_EQ(application->windows().size(), 2);
        UiTarneModelWindow* second = application->windows().last();
        EXPECT_TRUE(documentNames(projectOf(second)).empty());

        // Save As on the first project, through its file dialog.
        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
        EXPECT_TRUE(answers->allAnswered());
        // The save runs as a task of its own: the file is there once it has ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::is_regular_file(saved); }, 10000));
        auto project = projectOf(first);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->getPathValue(), saved);
        EXPECT_FALSE(project->getModifiedValue());
        savedText = qobText(project);
        namesAtSave = documentNames(project);
        QTest::qWait(1100);
        EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("TARNE - harbour"));

        // Open, from the other window, of the file the first project has: no second copy of it opens,
        // whose save would overwrite the first one's; the first window comes to the front instead.
        second->mainWindow()->activateWindow();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == second->mainWindow(); }, 5000));
        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(second->mainWindow(), "menuFile", byCommand("COpenModel")));
        EXPECT_TRUE(answers->allAnswered());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 5000));
        ASSERT_EQ(application->windows().size(), 2);
        EXPECT_EQ(projectOf(first), project);
        EXPECT_TRUE(documentNames(projectOf(second)).empty());

        // Close: the saved project goes with its window; the other stays.
        QPointer<MainWindow> closing = window;
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CCloseModel")));
        QTest::qWait(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(closing.isNull());
        ASSERT_EQ(application->windows().size(), 1);
        EXPECT_EQ(application->windows().first(), second);

        // Opening runs as a task: the window shows the project once it has ended.
        auto showsSaved = [&] {
            auto shown = projectOf(application->windows().value(0));
            return shown && shown->getPathValue() == saved;
        };

        // Open in the remaining window, through its file dialog: the saved project comes back into the
        // empty one's place.
        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(second->mainWindow(), "menuFile", byCommand("COpenModel")));
        EXPECT_TRUE(answers->allAnswered());
        ASSERT_TRUE(QTest::qWaitFor(showsSaved, 10000));
        ASSERT_EQ(application->windows().size(), 1);
        auto opened = projectOf(application->windows().first());
        EXPECT_EQ(qobText(opened), savedText);

        // Close it, and Open Recent brings it back once more.
        ASSERT_TRUE(clickMenuEntry(application->windows().first()->mainWindow(), "menuFile",
                                   byCommand("CCloseModel")));
        QTest::qWait(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(application->windows().size(), 1);
        EXPECT_TRUE(projectOf(application->windows().first())->getPathValue().empty());
        ASSERT_TRUE(
            clickMenuEntry(application->windows().first()->mainWindow(), "menuFile", [&](QAction* action) {
                return isCommandOf(action, "COpenRecentModel") &&
                       action->text().endsWith(QString::fromStdString(saved));
            }));
        ASSERT_TRUE(QTest::qWaitFor(showsSaved, 10000));
        ASSERT_EQ(application->windows().size(), 1);
        auto reopened = projectOf(application->windows().first());
        reopenedText = qobText(reopened);
        namesReopened = documentNames(reopened);

        // About, from the Help menu, pictured before it closes.
        answers->expect([&](QWidget* modal) {
            auto* about = qobject_cast<About*>(modal);
            if (!about)
                return false;
            EXPECT_EQ(about->size(), QSize(600, 400));
            EXPECT_TRUE(about->windowTitle().startsWith("ZAVREK TARNE 1.0.0 - 64 bit (Build "));
            EXPECT_TRUE(about->licenseText().contains("licence agreement"));
            QTest::qWait(200);
            EXPECT_FALSE(saveShot(about, "tarne-about.png").isEmpty());
            QTest::keyClick(about, Qt::Key_Escape);
            return true;
        });
        ASSERT_TRUE(clickMenuEntry(application->windows().first()->mainWindow(), "menuHelp",
                                   [](QAction* action) { return action->text().startsWith("&About "); }));
        EXPECT_TRUE(answers->allAnswered());

        // A change, then Close: the question offers Cancel beside Yes and No, and Escape keeps the project
        // open with its change.
        UiTarneModelWindow* last = application->windows().first();
        projectOf(last)->setModifiedValue(true);
        answers->expect([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            QTest::qWait(200);
            EXPECT_FALSE(saveShot(box, "tarne-close-question.png").isEmpty());
            QTest::keyClick(box, Qt::Key_Escape);
            return true;
        });
        ASSERT_TRUE(clickMenuEntry(last->mainWindow(), "menuFile", byCommand("CCloseModel")));
        EXPECT_TRUE(answers->allAnswered());
        ASSERT_EQ(application->windows().size(), 1);
        EXPECT_EQ(application->windows().first(), last);
        EXPECT_TRUE(projectOf(last)->getModifiedValue());

        // Quit asks about it once; No ends the program without saving it.
        answers->expect([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            box->button(QMessageBox::No)->click();
            return true;
        });
        ASSERT_TRUE(TarneTest::quitThroughMenu(last->mainWindow()));
    };
    TarneTest::runInEventLoop(hooks, scenario);

    const std::string program = "tarne";
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(picture.c_str()),
                               nullptr};
    const int exitCode = NTarne::TarneStartup::run(2, argv.data(), hooks);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(scenarioRan);

    EXPECT_EQ(splashMessages,
              QStringList({"Loading Core Libraries...", "Loading Core GUI...", "Loading Media Libraries...",
                           "Loading Media GUI...", "Loading Plug-ins...", "Initializing Components...",
                           "Loading file...", "Checking for updates..."}));
    // The plug-ins of the installation were loaded: the image document types exist.
    EXPECT_TRUE(NReflection::MObjectFactory::findClass("MImageDocument"));
    EXPECT_TRUE(NReflection::MObjectFactory::findClass("MTarneModel"));

    ASSERT_FALSE(savedText.empty());
    EXPECT_EQ(namesReopened, namesAtSave);
    // A project file opened once more in the same run gets an identity of its own, so that the two never
    // share an autosave file; everything else reads back as saved.
    EXPECT_EQ(withoutProjectIdentity(reopenedText), withoutProjectIdentity(savedText));
    NReflection::MObject::Shared read;
    ASSERT_TRUE(NReflection::MSerializerFactory::Singleton()->read(saved, read, nullptr, nullptr));
    EXPECT_EQ(qobText(read), savedText);

    // Shutdown saved the preferences and the command history.
    EXPECT_TRUE(std::filesystem::is_regular_file(environment.userDataDir() + "Preferences.qor"));
    EXPECT_TRUE(std::filesystem::is_regular_file(environment.userDataDir() + "History.qoh"));
    if (answers) {
        EXPECT_TRUE(answers->unexpected().isEmpty()) << answers->unexpected().join("\n").toStdString();
    }
    answers.reset();
}

// The program as installed, in a process of its own, started on a picture: a stop request ends it in order,
// with its preferences and command history saved.
TEST(ProgramProcess, StartsOnAPictureAndStopsInOrderWhenAsked)
{
    TarneTest::ProgramEnvironment environment;
    const std::string picture = environment.writePicture("dock.png", 32, 32);
    const std::string userData = environment.userDataDir();
    // The user's folder holds the settings file before the program starts; the cache folder is made as the
    // application model is set up, after the stop signals are heard, and the window follows soon after.
    const std::string cache = environment.path(".cache/Zavrek/TARNE");
    bool started = false;
    auto result = TarneTest::runProgram({picture}, 60000, [&](int pid) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!started && std::chrono::steady_clock::now() < end) {
            started = std::filesystem::is_directory(cache);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ::kill(pid, SIGTERM);
    });
    EXPECT_TRUE(started) << result.errorOutput;
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_TRUE(std::filesystem::is_regular_file(userData + "History.qoh")) << result.errorOutput;
    EXPECT_TRUE(std::filesystem::is_regular_file(userData + "Preferences.qor")) << result.errorOutput;
}

// Without a display the error output is all it has to say it with.
TEST(ProgramProcess, WithoutASettingsFileSaysWhichFileIsMissingAndFails)
{
    TarneTest::ProgramEnvironment environment(false);
    ZavrekTest::ScopedEnv noX11("DISPLAY", std::nullopt);
    ZavrekTest::ScopedEnv noWayland("WAYLAND_DISPLAY", std::nullopt);
    const auto result = TarneTest::runProgram({}, 30000);
    EXPECT_EQ(result.exitCode, NTarne::TarneStartup::NoSettingsExitCode);
    EXPECT_NE(result.errorOutput.find(environment.settingsFile()), std::string::npos) << result.errorOutput;
    EXPECT_NE(result.errorOutput.find("InstallDir="), std::string::npos) << result.errorOutput;
    // Nothing was made on the way out.
    EXPECT_FALSE(std::filesystem::exists(environment.userDataDir()));
}
