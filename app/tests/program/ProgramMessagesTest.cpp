// What the program tells a user whose run fails, as the user sees it: file names typed into the import
// dialog, an export whose files cannot be made and one onto a full disk, a cancelled PDF export and the
// status bar's progress figure after each run, and a start whose settings name no installation with
// plug-ins. Each suite runs in a process of its own.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "Command/MCommand.h"
#include "CoreUi/UiDialog.h"
#include "CoreUi/UiProgressBar.h"
#include "Process/MBooleanParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "ProcessUi/UiCommandProgressDialog.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>

namespace {

namespace fs = std::filesystem;
using NTarne::UiTarneApplication;
using NTarne::UiTarneModelWindow;
using TarneTest::byCommand;
using TarneTest::clickMenuEntry;
using TarneTest::documentNames;
using TarneTest::projectOf;

// The progress figure of the window's status bar, empty when none shows.
QString statusFigure(QMainWindow* window)
{
    for (auto* bar : window->statusBar()->findChildren<CoreUi::UiProgressBar*>())
        if (bar->isVisible())
            return bar->text().isEmpty() ? QStringLiteral("(busy)") : bar->text();
    return QString();
}

} // namespace

TEST(ProgramMessages, EveryRunTellsWhatFailedOnceAndTheStatusBarFollowsItsEnd)
{
    TarneTest::ProgramEnvironment environment;
    const std::string pictures = environment.path("pictures");
    fs::create_directories(pictures);
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(
            environment.writePhotograph("pictures/p" + std::to_string(i) + ".bmp", 1200, 900, i + 1).empty());
    std::ofstream(pictures + "/bad.png") << "not a picture";
    // A file where the export's folder would go: its folder cannot be made, root or not.
    const std::string blocker = environment.path("blocker");
    std::ofstream(blocker) << "in the way";
    // A disk too small for the frames, where one can be mounted.
    const std::string tiny = environment.path("tiny");
    fs::create_directories(tiny);
    const bool small = ::mount("tmpfs", tiny.c_str(), "tmpfs", 0, "size=1m") == 0;

    std::unique_ptr<TarneTest::ModalAnswers> answers;
    // The message boxes of each step, as the user read them.
    std::vector<QStringList> boxes;
    QString statusAfterExport = QStringLiteral("not seen");
    QString statusAfterCancel = QStringLiteral("not seen");
    std::vector<std::string> documents;
    NTarne::TarneStartup::Hooks hooks;
    hooks.applicationCreated = [&](UiApplication&) { answers = std::make_unique<TarneTest::ModalAnswers>(); };
    std::function<void(QWidget*)> scenario = [&](QWidget* mainWidget) {
        auto* application = qobject_cast<UiTarneApplication*>(mainWidget);
        ASSERT_TRUE(application);
        UiTarneModelWindow* projectWindow = application->windows().first();
        MainWindow* window = projectWindow->mainWindow();
        const auto project = projectOf(projectWindow);
        // The boxes a step showed, from its start (a command's run shows its boxes before the click that
        // started it returns) until its end and some seconds more, in which a box shown again would come.
        qsizetype stepStart = 0;
        const auto startStep = [&] { stepStart = answers->unexpected().size(); };
        const auto boxesOfStep = [&](const std::function<bool()>& ended) {
            (void)QTest::qWaitFor(ended, 120000);
            QTest::qWait(3000);
            boxes.push_back(answers->unexpected().mid(stepStart));
        };

        // Names typed into the import dialog, a missing and a damaged one among them.
        answers->expect(
            TarneTest::typeIntoFileDialog(pictures, "\"missing.png\" \"p0.bmp\" \"bad.png\" \"p1.bmp\""));
        startStep();
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CNewImageDocumentFromFile")));
        boxesOfStep([&] { return answers->allAnswered() && answers->unexpected().size() > stepStart; });
        documents = documentNames(project);
        // The pictures the steps after it export, whatever that import made.
        for (const char* name : {"p0", "p1", "p2"}) {
            const auto made = documentNames(project);
            if (std::find(made.begin(), made.end(), name) != made.end())
                continue;
            answers->expect(TarneTest::chooseFile(pictures + "/" + name + ".bmp"));
            ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CNewImageDocumentFromFile")));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return documentNames(project).size() == made.size() + 1; }, 60000));
        }

        // An export whose frames' folder cannot be made.
        answers->expect(TarneTest::answerCommandDialog(
            "CSaveCompositionFrames", [&](const NCommand::MCommand::Shared& command) {
                TarneTest::fieldAs<NProcess::MDirectoryParameter>(command, "OutputDir")
                    ->setValue(blocker + "/out");
                TarneTest::fieldAs<NProcess::MStringChoiceParameter>(command, "OutputFormat")
                    ->setValue(".tif");
            }));
        startStep();
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveCompositionFrames")));
        boxesOfStep([&] { return !TarneTest::shownProgressWindow() && answers->allAnswered(); });
        statusAfterExport = statusFigure(window);

        // A TIFF export onto a full disk.
        if (small) {
            answers->expect(TarneTest::answerCommandDialog(
                "CSaveCompositionFrames", [&](const NCommand::MCommand::Shared& command) {
                    TarneTest::fieldAs<NProcess::MDirectoryParameter>(command, "OutputDir")->setValue(tiny);
                    TarneTest::fieldAs<NProcess::MStringChoiceParameter>(command, "OutputFormat")
                        ->setValue(".tif");
                }));
            startStep();
            ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveCompositionFrames")));
            boxesOfStep([&] { return !TarneTest::shownProgressWindow() && answers->allAnswered(); });
        }

        // A PDF export cancelled while it prints.
        answers->expect(TarneTest::answerCommandDialog(
            "CPrintFileImageComposition", [&](const NCommand::MCommand::Shared& command) {
                TarneTest::fieldAs<NProcess::MFileParameter>(command, "OutputFile")
                    ->setValue(environment.path("cancelled.pdf"));
            }));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CPrintFileImageComposition")));
        QWidget* progress = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (progress = TarneTest::shownProgressWindow()) != nullptr; }, 30000));
        (void)QTest::qWaitFor([&] { return !statusFigure(window).isEmpty(); }, 30000);
        ASSERT_TRUE(TarneTest::clickButtonOf(progress, "Cancel"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return TarneTest::shownProgressWindow() == nullptr; }, 30000));
        QTest::qWait(1500);
        statusAfterCancel = statusFigure(window);
        EXPECT_FALSE(TarneTest::saveShot(window, "messages-after-cancel.png").isEmpty());

        // Saved, so that quitting asks nothing.
        ASSERT_TRUE(TarneTest::saveAsAndQuit(*answers, window, project, environment.path("messages.tarne")));
    };
    TarneTest::runInEventLoop(hooks, scenario);
    EXPECT_EQ(TarneTest::runProgramInProcess(hooks), 0);
    if (small) {
        EXPECT_EQ(::umount(tiny.c_str()), 0);
    }
    answers.reset();
    const auto joined = [](const QStringList& texts) { return texts.join("\n----\n").toStdString(); };
    ASSERT_EQ(boxes.size(), small ? 3u : 2u);

    // Every good name typed is imported, and every bad one named, in one box.
    EXPECT_EQ(documents, (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(boxes[0].size(), 1) << joined(boxes[0]);
    const QString imported = boxes[0].value(0);
    EXPECT_TRUE(imported.startsWith("2 files were not imported:\n")) << imported.toStdString();
    EXPECT_TRUE(imported.contains(QString::fromStdString("\"" + pictures + "/missing.png\" does not exist")))
        << imported.toStdString();
    EXPECT_TRUE(imported.contains(QString::fromStdString("\"" + pictures + "/bad.png\" is not a PNG file")))
        << imported.toStdString();

    // The export's box, once: its messages one a line, the frames numbered as the strip numbers them,
    // each told as a file that could not be written, and why.
    EXPECT_EQ(boxes[1].size(), 1) << joined(boxes[1]);
    ASSERT_FALSE(boxes[1].isEmpty());
    const QString reason =
        QString::fromStdString("the folder \"" + blocker + "/out\" cannot be made: Not a directory");
    EXPECT_EQ(
        boxes[1][0].split('\n'),
        (QStringList{"3 of 3 frames could not be written.", "Frame 1 could not be written: " + reason,
                     "Frame 2 could not be written: " + reason, "Frame 3 could not be written: " + reason}))
        << boxes[1][0].toStdString();
    if (small) {
        EXPECT_EQ(boxes[2].size(), 1) << joined(boxes[2]);
        EXPECT_TRUE(!boxes[2].isEmpty() &&
                    boxes[2][0].contains(QString::fromStdString(
                        "\"" + tiny + "/p0.tif\" cannot be written: No space left on device")))
            << joined(boxes[2]);
    }

    // The status bar's figure goes with the end of a run, whether it failed, ended or was cancelled.
    EXPECT_EQ(statusAfterExport.toStdString(), "");
    EXPECT_EQ(statusAfterCancel.toStdString(), "");
}

// A settings file whose installation folder does not exist: the program starts, and says in a box which
// folder of which settings file holds no plug-in, before the first project opens.
TEST(ProgramStartupNoPlugins, AMissingInstallationFolderIsNamedWithTheSettingsFile)
{
    TarneTest::ProgramEnvironment environment;
    const std::string missing = environment.path("not-installed");
    std::ofstream(environment.settingsFile()) << "[General]\nInstallDir=" << missing << "\n";
    std::unique_ptr<TarneTest::ModalAnswers> answers;
    QStringList boxes;
    bool loopRan = false;
    NTarne::TarneStartup::Hooks hooks;
    hooks.applicationCreated = [&](UiApplication&) {
        answers = std::make_unique<TarneTest::ModalAnswers>();
        answers->expect(TarneTest::noteBox(boxes, "tarne-no-plugins.png"));
    };
    hooks.splashWait = [](unsigned long) {};
    hooks.eventLoopStarted = [&](QWidget* mainWidget) {
        loopRan = true;
        if (auto* application = qobject_cast<UiTarneApplication*>(mainWidget))
            QTimer::singleShot(0, application, &UiTarneApplication::exit);
        QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    };
    EXPECT_EQ(TarneTest::runProgramInProcess(hooks), 0);
    EXPECT_TRUE(loopRan);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QString::fromStdString("\"" + missing + "\""))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QString::fromStdString("\"" + environment.settingsFile() + "\"")))
        << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("does not exist")) << boxes[0].toStdString();
    ASSERT_TRUE(answers);
    EXPECT_TRUE(answers->unexpected().isEmpty()) << answers->unexpected().join("\n").toStdString();
    answers.reset();
}
