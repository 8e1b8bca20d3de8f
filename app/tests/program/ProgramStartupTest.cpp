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
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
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
#include <functional>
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
    bool projectEmpty = true;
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
                    record.projectEmpty = project->getIsEmptyValue();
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

// A message box the run shows next: its text and icon are kept, a picture of it is taken when a name is
// given, and it is closed with the button.
void answerBox(TarneTest::ModalAnswers& answers, QStringList& texts, std::vector<QMessageBox::Icon>& icons,
               QMessageBox::StandardButton button, const QString& shot = QString())
{
    answers.expect([&texts, &icons, button, shot](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        texts.append(box->text());
        icons.push_back(box->icon());
        if (!shot.isEmpty()) {
            QTest::qWait(200);
            EXPECT_FALSE(TarneTest::saveShot(box, shot).isEmpty());
        }
        box->button(button)->click();
        return true;
    });
}

// The hooks of the record that, once the application exists, make the answers to its modal windows and
// let the test say what they are.
NTarne::TarneStartup::Hooks answeringHooks(StartupRecord& record,
                                           std::unique_ptr<TarneTest::ModalAnswers>& answers,
                                           const std::function<void(TarneTest::ModalAnswers&)>& expect)
{
    auto hooks = recordingHooks(record);
    auto created = hooks.applicationCreated;
    hooks.applicationCreated = [created, &answers, expect](UiApplication& application) {
        created(application);
        answers = std::make_unique<TarneTest::ModalAnswers>();
        expect(*answers);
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
            if (QTest::qWaitForWindowExposed(box)) {
                EXPECT_FALSE(TarneTest::saveShot(box, "tarne-no-settings.png").isEmpty());
            }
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
    std::unique_ptr<TarneTest::ModalAnswers> answers;
    QStringList boxes;
    std::vector<QMessageBox::Icon> icons;
    const auto hooks = answeringHooks(record, answers, [&](TarneTest::ModalAnswers& modal) {
        answerBox(modal, boxes, icons, QMessageBox::Ok, "tarne-damaged-picture.png");
    });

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

// A photograph broken off in the middle opens with what is left of it, and a warning box names the file and
// says that its last rows are missing.
TEST(ProgramStartupCut, APictureCutShortOpensWithAWarningThatNamesIt)
{
    TarneTest::ProgramEnvironment environment;
    const std::string cut = environment.path("cut.jpg");
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y) % 256));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "JPG", 95));
        std::ofstream(cut, std::ios::binary).write(bytes.constData(), bytes.size() * 6 / 10);
    }
    StartupRecord record;
    std::unique_ptr<TarneTest::ModalAnswers> answers;
    QStringList boxes;
    std::vector<QMessageBox::Icon> icons;
    const auto hooks = answeringHooks(record, answers, [&](TarneTest::ModalAnswers& modal) {
        answerBox(modal, boxes, icons, QMessageBox::Ok, "tarne-cut-picture.png");
        // The import changed the new project: the end asks about it, and No ends without saving it.
        answerBox(modal, boxes, icons, QMessageBox::No);
    });

    EXPECT_EQ(runStartup({cut}, hooks), 0);
    ASSERT_TRUE(record.loopRan);
    ASSERT_EQ(boxes.size(), 2) << boxes.join("\n").toStdString();
    EXPECT_EQ(icons.front(), QMessageBox::Warning);
    EXPECT_TRUE(boxes.first().contains(
        QString::fromStdString("\"" + cut + "\" is cut short: its last rows are missing")))
        << boxes.first().toStdString();
    EXPECT_EQ(record.windowCount, 1);
    EXPECT_FALSE(record.projectEmpty) << "the picture was not imported";
    ASSERT_TRUE(answers);
    EXPECT_TRUE(answers->allAnswered()) << answers->state();
    EXPECT_TRUE(answers->unexpected().isEmpty()) << answers->unexpected().join("\n").toStdString();
    answers.reset();
}
