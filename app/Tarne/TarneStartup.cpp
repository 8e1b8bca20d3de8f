/*
 * Takes the program from its settings file to its exit code. Without a settings file run reports
 * that and stops before the runtime is set up; otherwise it creates the product, then the
 * application object with its splash, defines the types and loads the plug-ins, creates the main
 * widget and enters the event loop. Shutdown follows in the same function, while the application
 * object still exists. The settings file's path is handed on to createProduct for the update site
 * and to missingPluginsMessage for the installation folder. The splash helpers work on the splash
 * that the application object owns.
 */
#include "Tarne/TarneStartup.h"

#include "Core/Configuration.h"
#include "Core/File.h"
#include "CoreUi/WObjectFactory.h"
#include "Media/PMedia.h"
#include "MediaUi/PMediaUi.h"
#include "Model/MApplication.h"
#include "Process/MProcess.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MVersion.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MProduct.h"
#include "Runtime/MProductManager.h"
#include "Runtime/MRuntime.h"
#include "Serialization/MSerializerFactory.h"
#include "Tarne/PTarne.h"
#include "Tarne/ProductUpdate.h"
#include "Tarne/TarneStyle.h"
#include "Tarne/TerminationWatch.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

#ifndef ZAVREK_TARNE_VERSION
// Used when the build does not define a version of its own; the build date below works the same
// way.
#define ZAVREK_TARNE_VERSION "1.0.0"
#endif
#ifndef ZAVREK_TARNE_BUILD_DATE
#define ZAVREK_TARNE_BUILD_DATE "2024-01-01"
#endif

// The resource bundle is compiled into the program's static library; it is registered by hand.
static void registerTarneResources()
{
    Q_INIT_RESOURCE(tarne);
}

namespace NTarne {

using namespace NReflection;

namespace {

constexpr int kBuildNumber = 1;
constexpr const char* kShortCopyright = "(c) Zavrek. All rights reserved.";
// The libraries and their licences are named in the licence agreement below it; the About box gives the
// notice two lines.
constexpr const char* kCopyright = "Copyright (c) Zavrek. All rights reserved.";
constexpr const char* kLogo = ":/images/zavrek-tarne-64x64";
constexpr const char* kSplash = ":/images/zavrek-tarne-splash.png";
constexpr unsigned long kSplashSeconds = 4;

// Ends the splash's wait at the user's click on the splash.
class SplashClick : public QObject
{
public:
    // Keeps a reference to the loop, so the loop has to outlive the filter; waitWithSplash
    // declares it first for that reason.
    explicit SplashClick(QEventLoop& loop) : m_loop(loop) {}
    bool clicked() const { return m_clicked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_clicked = true;
            m_loop.quit();
        }
        // The base class answers false, so the splash still receives the press as well.
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& m_loop;
    bool m_clicked = false;
};

NCore::Version productVersion()
{
    NCore::Version version;
    (void)MVersion::parseVersion(ZAVREK_TARNE_VERSION, version);
    return version;
}

std::shared_ptr<MProduct> createProduct(const std::string& settingsFile)
{
    auto product = MRuntime::Singleton()->getProductManager()->createProduct(
        TarneStartup::ProductName, TarneStartup::ProductTitle, productVersion(), TarneStartup::Components);
    product->setBuildNumberValue(kBuildNumber);
    product->setBuildDateValue(ZAVREK_TARNE_BUILD_DATE);
    product->setShortCopyrightValue(kShortCopyright);
    product->setCopyrightValue(kCopyright);
    product->setLogoValue(kLogo);
    product->setSplashValue(kSplash);
    // The update check asks only the site the settings name; without one there is no check at all.
    product->setWebsiteValue(
        ProductUpdate::readUpdateSite(QString::fromStdString(settingsFile)).toStdString());
    // The folder is joined without a separator and so has to end with a slash. When it is empty
    // the licence path stays empty too, instead of becoming a path relative to the working
    // directory.
    const std::string install = product->getProductInstallDir();
    product->setLicenseFileValue(install.empty() ? std::string() : install + "Licenses/license.txt");
    return product;
}

// The plug-in libraries the package manager loaded.
uint64_t loadedPluginLibraries()
{
    // A missing plug-in list, a null record and a record without libraries each add nothing, so 0
    // covers all of them.
    uint64_t count = 0;
    if (const auto plugins = MPackageManager::Singleton()->getPlugins())
        for (const auto& record : plugins->getValues())
            if (const auto libraries = record ? record->getLibraries() : nullptr)
                count += libraries->getItemCount();
    return count;
}

} // namespace

std::string TarneStartup::missingPluginsMessage(const std::string& settingsFile)
{
    // One loaded library is enough to count as having plug-ins; the message is about having none,
    // not about a single one that failed.
    if (loadedPluginLibraries() > 0)
        return std::string();
    const std::string consequence =
        "Zavrek TARNE runs without its plug-ins: no picture can be imported, edited or exported.\n"
        "Name the folder the program is installed in as General.InstallDir in the settings file.";
    const std::string folder = NCore::Configuration::readInstallDir(settingsFile);
    if (folder.empty())
        return "The settings file \"" + settingsFile +
               "\" names no absolute installation folder (General.InstallDir).\n" + consequence;
    // The closing slash is dropped for display, so "/opt/tarne/" is shown as "/opt/tarne", while
    // the root folder "/" keeps its slash.
    const std::string shown =
        folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    return "The installation folder \"" + shown + "\" that the settings file \"" + settingsFile +
           "\" names " + (NCore::File::isDirectory(folder) ? "holds no plug-in." : "does not exist.") + "\n" +
           consequence;
}

std::string TarneStartup::missingSettingsMessage()
{
    // Built from the same ProductName that run uses to look the file up, so the two have to change
    // together.
    const std::string expected =
        NCore::Configuration::getUserDataDir() + ProductName + "/" + ProductName + ".ini";
    return std::string("Zavrek TARNE cannot start: its settings file ") +
           (expected.size() > 1 ? expected : std::string("~/.config/Zavrek/TARNE/TARNE.ini")) +
           " is missing.\nInstall the program with scripts/run.sh, which writes it, or write it yourself "
           "with "
           "the lines\n  [General]\n  InstallDir=<the absolute installation folder>\n";
}

void TarneStartup::showRefusal(int argc, char** argv, const std::string& text, const Hooks& hooks)
{
    // These platforms draw on no screen, and a message box there would wait for an answer nobody
    // can give.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (!x11 && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    // A display that cannot be reached leaves Qt on its offscreen platform instead of ending the process;
    // nothing is shown there.
    const bool platformSet = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    // A platform the user chose is kept. Otherwise DISPLAY decides: with both display variables
    // set the result is "xcb;offscreen", with WAYLAND_DISPLAY alone it is "wayland;offscreen". Qt
    // tries the names from left to right.
    const QByteArray wanted = platform.isEmpty() ? QByteArray(x11 ? "xcb" : "wayland") : platform;
    qputenv("QT_QPA_PLATFORM", wanted + ";offscreen");
    {
        // QApplication keeps a reference to the count, so it needs a variable that lives as long
        // as the object; the copy also leaves the caller's argc alone.
        int count = argc;
        QApplication application(count, argv);
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ProductTitle),
                            QString::fromStdString(text), QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            // A timer of zero fires once box.exec runs its loop, so the hook sees a box that is
            // already waiting and can answer it.
            if (hooks.refusalShown)
                QTimer::singleShot(0, &box, [&hooks, &box] { hooks.refusalShown(&box); });
            box.exec();
        }
    }
    // The environment is put back after the application object is gone. platformSet tells a
    // variable that was set but empty from one that was not set, which the value alone cannot.
    if (platformSet)
        qputenv("QT_QPA_PLATFORM", platform);
    else
        qunsetenv("QT_QPA_PLATFORM");
}

bool TarneStartup::waitWithSplash(QSplashScreen& splash, std::chrono::milliseconds wait)
{
    // The program's own event loop has not started yet: this one keeps the splash painting and hears its
    // click while the start-up waits. Only the splash is on the screen, so no other window takes input.
    QEventLoop loop;
    SplashClick click(loop);
    splash.installEventFilter(&click);
    // The loop is the timer's receiver: if a click ends the wait early, the loop is destroyed on
    // return and the pending timeout has nothing left to call.
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
    splash.removeEventFilter(&click);
    return click.clicked();
}

void TarneStartup::closeSplash(QSplashScreen& splash, QWidget* mainWidget)
{
    if (mainWidget && mainWidget->isVisible())
        splash.finish(mainWidget);
    else
        splash.close();
}

int TarneStartup::run(int argc, char** argv, const Hooks& hooks)
{
    auto step = [&hooks](const char* key) {
        if (hooks.stepStarted)
            hooks.stepStarted(QString::fromLatin1(key));
    };

    // Step 1: Qt 6 reads C strings as UTF-8 and paths are passed to the system as they are.
    const std::string settingsFile = NCore::Configuration::getProductConfigFile(ProductName);
    // The refusal goes to the error output first and then to a message box, for a start with no
    // terminal. showRefusal makes a short-lived application object of its own, as none exists yet.
    if (settingsFile.empty()) {
        const std::string text = missingSettingsMessage();
        std::fputs(text.c_str(), stderr);
        showRefusal(argc, argv, text, hooks);
        return NoSettingsExitCode;
    }
    // Notifications stay off while types and plug-ins are being defined, and come back on before
    // the application model is created.
    MRuntime::enableNotifications(false);
    auto runtime = MRuntime::Singleton();
    auto product = createProduct(settingsFile);

    registerTarneResources();
    int exitCode = 0;
    {
        // The block bounds the application's lifetime: everything declared in it is destroyed
        // before run returns its exit code.
        UiApplication application(argc, argv, product);
        if (hooks.applicationCreated)
            hooks.applicationCreated(application);
        // Declared after the application so that it is destroyed before it; its socket notifier
        // needs the application's event handling.
        TerminationWatch watch;
        QCoreApplication::processEvents();
        application.showSplash();
        // The hook gets the untranslated key and the splash the translated text with dots:
        // "Loading Plug-ins" is reported as it stands and shown as "Loading Plug-ins..." when
        // there is no translation. Steps that call step directly leave the splash text unchanged.
        auto message = [&application, &step](const char* key) {
            step(key);
            application.showSplashMessage(QObject::tr(key) + QStringLiteral("..."));
        };

        // The results of the loading steps are dropped, so a step that reports failure does not
        // end the start-up.
        message("Loading Core Libraries");
        (void)MObjectFactory::Singleton()->defineTypes(runtime);
        message("Loading Core GUI");
        (void)CoreUi::WObjectFactory::Singleton()->defineTypes(runtime);
        message("Loading Media Libraries");
        (void)NMedia::PMedia::definePackage(runtime, true);
        message("Loading Media GUI");
        (void)MediaUi::PMediaUi::definePackage(runtime, true);
        message("Loading Plug-ins");
        (void)MPackageManager::Singleton()->loadPlugins(product, false);
        // Without a plug-in the program can do nothing with pictures: the user is told where it looked.
        const std::string withoutPlugins = missingPluginsMessage(settingsFile);
        // Written out at once, in case the start-up gets no further; the same text is shown in a
        // box once there is a main widget and the splash is closed.
        if (!withoutPlugins.empty())
            std::fprintf(stderr, "Zavrek TARNE: %s\n", withoutPlugins.c_str());
        message("Initializing Components");
        (void)MPackageManager::Singleton()->loadComponents(PluginComponents);
        (void)PTarne::definePackage(runtime, true);

        auto serializers = MSerializerFactory::Singleton();
        // Each of the three names is made to stand for the serializer known as "qoz".
        for (const char* alias : {"tarne", "qot", "qop"})
            (void)serializers->defineSerializerAlias(alias, "qoz");
        MRuntime::enableNotifications(true);
        // The application widget stays hidden and projects have windows of their own, so closing
        // the last project window would otherwise end the program.
        QApplication::setQuitOnLastWindowClosed(false);

        step("Creating Application");
        // This copy is held until the end of the block, past the shutdown and the deletion of the
        // main widget.
        auto model = NModel::MApplication::Singleton("MTarneApplication");
        (void)TarneStyle::apply(application);

        // A QPointer turns null when its widget is destroyed elsewhere, for example during
        // shutdown, so the delete near the end cannot free it twice.
        QPointer<QWidget> mainWidget;
        bool ranLoop = false;
        try {
            step("Creating Main Window");
            mainWidget = CoreUi::WObjectFactory::Singleton()->createMainWidget(
                NModel::MApplication::Singleton("MTarneApplication"));
            if (mainWidget) {
                // Exactly one argument counts as a file to open. With none, or with two or more,
                // no file is passed on and the splash waits its time; a start with a file skips
                // that wait.
                const bool withFile = argc == 2;
                if (withFile)
                    message("Loading file");
                else if (application.hasSplash() && hooks.splashWait)
                    hooks.splashWait(kSplashSeconds);
                else if (application.hasSplash())
                    (void)waitWithSplash(application.getSplashScreen(), std::chrono::seconds(kSplashSeconds));
                message("Checking for updates");
                if (product->getWebsiteValue().empty()) {
                    // No update site: nothing to ask.
                } else {
                    // The dialog fetches the offer itself: asking first would fetch it twice.
                    ProductUpdate dialog(product, mainWidget);
                    // The splash goes first, so that it does not cover the dialog, which blocks
                    // the start-up until the user answers.
                    if (dialog.hasUpdate()) {
                        if (application.hasSplash())
                            closeSplash(application.getSplashScreen(), mainWidget);
                        (void)dialog.showIfAvailable();
                    }
                }
                // A start without an offer still has its splash here; it has to be gone before the
                // warning box and the start file's windows appear.
                if (application.hasSplash())
                    closeSplash(application.getSplashScreen(), mainWidget);
                if (!withoutPlugins.empty()) {
                    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(ProductTitle),
                                    QString::fromStdString(withoutPlugins), QMessageBox::Ok, mainWidget);
                    box.setTextFormat(Qt::PlainText);
                    box.exec();
                }
                step("Opening");
                // Another kind of main widget makes the cast null and nothing is opened. An empty
                // name stands for a start without a file.
                if (auto* applicationWidget = qobject_cast<UiTarneApplication*>(mainWidget.data()))
                    (void)applicationWidget->openStartupFile(withFile ? QString::fromLocal8Bit(argv[1])
                                                                      : QString());
                // The main widget is the timer's context, so the hook is not called if the widget
                // is destroyed before the loop starts.
                if (hooks.eventLoopStarted)
                    QTimer::singleShot(0, mainWidget.data(),
                                       [&hooks, &mainWidget] { hooks.eventLoopStarted(mainWidget.data()); });
                // Set before the check below, so that a stop requested during start-up still goes
                // through the full shutdown.
                ranLoop = true;
                // A stop that arrived earlier has already called exit, which has no effect on a
                // loop that is not running yet; entering exec now would leave the program running.
                // The exit code then stays 0.
                if (!TerminationWatch::wasRequested())
                    exitCode = QApplication::exec();
            }
        } catch (const std::exception& error) {
            // Exceptions from creating the window, opening the file and the event loop all end
            // here, and the shutdown below still runs.
            std::fprintf(stderr, "Zavrek TARNE: %s\n", error.what());
            exitCode = FailureExitCode;
        }

        // The second condition covers an exception thrown before ranLoop was set. A start that got
        // no main widget skips this part.
        if (ranLoop || exitCode == FailureExitCode) {
            if (auto& current = NModel::MApplication::Singleton(std::string()))
                (void)current->shutdown();
            // Windows closed by the last events are let go before the background work ends.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            (void)NProcess::MProcess::terminateAllProcesses();
        }
        delete mainWidget.data();
        // No event loop runs any more, so deletions that were put off while the main widget was
        // destroyed have to be carried out by hand, while the application object still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)model;
    }
    return exitCode;
}

} // namespace NTarne
