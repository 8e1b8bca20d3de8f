#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <string>

class QSplashScreen;
class QWidget;
class UiApplication;

namespace NTarne {

// The program's start-up, event loop and shutdown, in the order the program runs them. Tests and
// benchmarks run the same steps in their own process and look in through the hooks.
class TarneStartup
{
public:
    struct Hooks
    {
        // Right after the application object is made.
        std::function<void(UiApplication&)> applicationCreated;
        // Before the work of each start-up step named by its splash message key; called whether or not
        // the splash is shown.
        std::function<void(const QString& key)> stepStarted;
        // Once the event loop runs, with the main widget.
        std::function<void(QWidget*)> eventLoopStarted;
        // Takes the splash's wait of a start without a file, given its seconds; without it the start-up
        // waits them with the splash on the screen (waitWithSplash).
        std::function<void(unsigned long seconds)> splashWait;
        // When start-up cannot go on and says why in a message box, with the box, once it waits for its
        // answer.
        std::function<void(QWidget* box)> refusalShown;
    };

    // The exit code when the program is refused: no settings file.
    static constexpr int NoSettingsExitCode = 2;
    // The exit code when a standard exception ends the start-up or the event loop.
    static constexpr int FailureExitCode = 3;

    static int run(int argc, char** argv, const Hooks& hooks = Hooks());

    // What the program says when it has no settings file, naming the file it looks for.
    static std::string missingSettingsMessage();
    // Once the plug-ins are loaded: why none was, naming the installation folder and the settings file
    // that names it (none named, missing, or holding no plug-in); empty when one was.
    static std::string missingPluginsMessage(const std::string& settingsFile);
    // Shows why start-up cannot go on in a message box when there is a display to show it on (started from
    // the desktop, the program has no terminal for its error output); without one it does nothing.
    static void showRefusal(int argc, char** argv, const std::string& text, const Hooks& hooks);
    // Waits for the time with the splash on the screen, painting and answering, or until the user clicks
    // the splash; true when the click ended it.
    static bool waitWithSplash(QSplashScreen& splash, std::chrono::milliseconds wait);
    // Closes the splash, once the main widget is on the screen when it is shown. The application widget
    // itself stays hidden (the projects get windows of their own), and a splash told to wait for a
    // window that never shows waits a second for nothing.
    static void closeSplash(QSplashScreen& splash, QWidget* mainWidget);

    static constexpr const char* ProductName = "TARNE";
    static constexpr const char* ProductTitle = "ZAVREK TARNE";
    static constexpr const char* Components =
        "ZavrekCore,ZavrekCoreUi,ZavrekImageCore,ZavrekVideoCore,ZavrekImageEffects,ZavrekImagePaint,"
        "ZavrekImageEditor";
    static constexpr const char* PluginComponents =
        "ZavrekImageCore,ZavrekVideoCore,ZavrekImageEffects,ZavrekImagePaint,ZavrekImageEditor";
};

} // namespace NTarne
