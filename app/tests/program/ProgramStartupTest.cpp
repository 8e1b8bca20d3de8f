// The start-up's two ways in: with a project named on the command line it opens that project and takes no
// splash wait; with nothing on the command line it waits with the splash, which goes on painting and ends
// the wait at a click, and starts one empty project. What it says when it cannot go on or cannot open the
// file names the file and the reason. Each suite runs in a process of its own, as the start-up runs once
// per process.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplashScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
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
                // The title as the window system shows it, Qt's mark of unsaved changes in place.
                if (window->mainWindow() && window->mainWindow()->windowHandle())
                    record.title = window->mainWindow()->windowHandle()->title();
            }
            QTimer::singleShot(0, application, &UiTarneApplication::exit);
        }
        // Whatever failed above, the run ends instead of waiting for a user.
        QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
    };
    return hooks;
}

// Counts the paint events the widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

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

// The splash's wait leaves the program answering: the splash paints while it lasts, and a click on the
// splash ends it long before its four seconds.
TEST(ProgramStartupSplash, TheSplashPaintsWhileItWaitsAndAClickEndsTheWait)
{
    TarneTest::ProgramEnvironment environment;
    StartupRecord record;
    auto hooks = recordingHooks(record);
    hooks.splashWait = nullptr;
    QPointer<QSplashScreen> splash;
    std::unique_ptr<PaintCounter> paints;
    QElapsedTimer clock;
    qint64 answeredAt = -1;
    int paintsBeforeClick = 0;
    qint64 waitEndedAt = -1;
    auto created = hooks.applicationCreated;
    hooks.applicationCreated = [&](UiApplication& application) {
        created(application);
        splash = &application.getSplashScreen();
        paints = std::make_unique<PaintCounter>(splash.data());
    };
    hooks.stepStarted = [&](const QString& key) {
        if (key == QLatin1String("Creating Main Window")) {
            clock.start();
            // Runs only when the start-up's wait lets events through.
            QTimer::singleShot(300, [&] {
                if (!splash)
                    return;
                const int before = paints->count();
                splash->update();
                answeredAt = clock.elapsed();
                EXPECT_TRUE(QTest::qWaitFor([&] { return paints->count() > before; }, 1000));
                paintsBeforeClick = paints->count() - before;
                EXPECT_FALSE(TarneTest::saveShot(splash, "tarne-splash-waiting.png").isEmpty());
                QTest::mouseClick(splash, Qt::LeftButton, {}, splash->rect().center());
            });
        } else if (key == QLatin1String("Checking for updates")) {
            waitEndedAt = clock.elapsed();
        }
    };

    EXPECT_EQ(runStartup({}, hooks), 0);
    ASSERT_TRUE(record.loopRan);
    EXPECT_TRUE(record.waits.empty());
    ASSERT_GE(answeredAt, 0) << "nothing ran during the wait";
    EXPECT_LT(answeredAt, 2000);
    EXPECT_GT(paintsBeforeClick, 0);
    ASSERT_GE(waitEndedAt, 0);
    EXPECT_LT(waitEndedAt, 3000) << "the click did not end the wait";
    EXPECT_EQ(record.windowCount, 1);
}

// Started from the desktop the program has no terminal: without its settings file it says so in a message
// box where there is a display, and only on its error output where there is none.
TEST(ProgramStartupRefused, WithoutASettingsFileTheMessageBoxNamesTheFileWhereThereIsADisplay)
{
    TarneTest::ProgramEnvironment environment(false);
    const bool display =
        !qEnvironmentVariableIsEmpty("DISPLAY") && !qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
    struct Case
    {
        const char* name;
        bool offscreen;
    };
    for (const auto& c : {Case{"drawing nowhere", true}, Case{"as the suite runs", false}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ZavrekTest::ScopedEnv> platform;
        if (c.offscreen)
            platform = std::make_unique<ZavrekTest::ScopedEnv>("QT_QPA_PLATFORM", "offscreen");
        QString shown;
        NTarne::TarneStartup::Hooks hooks;
        hooks.refusalShown = [&shown](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_TRUE(box);
            shown = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            if (QTest::qWaitForWindowExposed(box))
                EXPECT_FALSE(TarneTest::saveShot(box, "tarne-no-settings.png").isEmpty());
            box->button(QMessageBox::Ok)->click();
        };
        EXPECT_EQ(runStartup({}, hooks), NTarne::TarneStartup::NoSettingsExitCode);
        if (!c.offscreen && display) {
            EXPECT_TRUE(shown.contains(QString::fromStdString(environment.settingsFile())))
                << shown.toStdString();
            EXPECT_TRUE(shown.contains("InstallDir=")) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(environment.userDataDir()));
}

// A picture the start-up cannot open is reported as a picture: the box names the file and what its reader
// found, and the new project stays, empty.
TEST(ProgramStartupDamaged, APictureThatCannotBeReadIsNamedWithItsReason)
{
    TarneTest::ProgramEnvironment environment;
    const std::string broken = environment.path("broken.png");
    std::ofstream(broken) << "these are no picture's bytes";
    StartupRecord record;
    auto hooks = recordingHooks(record);
    std::unique_ptr<TarneTest::ModalAnswers> answers;
    QStringList boxes;
    auto created = hooks.applicationCreated;
    hooks.applicationCreated = [&](UiApplication& application) {
        created(application);
        answers = std::make_unique<TarneTest::ModalAnswers>();
        answers->expect([&boxes](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            boxes.append(box->text());
            QTest::qWait(200);
            EXPECT_FALSE(TarneTest::saveShot(box, "tarne-damaged-picture.png").isEmpty());
            box->button(QMessageBox::Ok)->click();
            return true;
        });
    };

    EXPECT_EQ(runStartup({broken}, hooks), 0);
    ASSERT_TRUE(record.loopRan);
    ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
    EXPECT_TRUE(boxes.first().contains(QString::fromStdString(broken))) << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().contains("PNG")) << boxes.first().toStdString();
    EXPECT_FALSE(boxes.first().contains("project")) << boxes.first().toStdString();
    EXPECT_EQ(record.windowCount, 1);
    ASSERT_TRUE(answers);
    EXPECT_TRUE(answers->unexpected().isEmpty()) << answers->unexpected().join("\n").toStdString();
    answers.reset();
}
