// The splash at the end of the start-up, and what the start-up says when it found no plug-in.

#include "ScratchFolder.h"
#include "Tarne/TarneStartup.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QSplashScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// The application widget is never shown: closing the splash must not wait for it to appear, which costs
// every start a second.
TEST(StartupSplash, ClosesWithoutWaitingForAWidgetThatIsNotShown)
{
    for (const bool shown : {false, true}) {
        QPixmap picture(40, 30);
        picture.fill(Qt::darkGray);
        QSplashScreen splash(picture);
        splash.show();
        QWidget mainWidget;
        if (shown)
            mainWidget.show();
        QElapsedTimer clock;
        clock.start();
        NTarne::TarneStartup::closeSplash(splash, &mainWidget);
        EXPECT_LT(clock.elapsed(), 500) << "main widget shown: " << shown;
        EXPECT_FALSE(splash.isVisible()) << "main widget shown: " << shown;
    }
    QSplashScreen alone(QPixmap(8, 8));
    alone.show();
    NTarne::TarneStartup::closeSplash(alone, nullptr);
    EXPECT_FALSE(alone.isVisible());
}

// A start that found no plug-in (these tests load none) says why, naming the settings file and the
// installation folder it names: none, one that does not exist, or one without plug-ins.
TEST(StartupPlugins, WithoutPluginsTheMessageNamesTheFolderAndTheSettingsFile)
{
    ZavrekTest::ScratchFolder folder;
    const std::string settings = folder / "TARNE.ini";
    const std::string empty = folder / "installed";
    std::filesystem::create_directories(empty + "/plugins/imgcore");
    struct Case
    {
        std::string installDir;
        std::string says;
    };
    const Case cases[] = {
        {"", "The settings file \"" + settings +
                 "\" names no absolute installation folder (General.InstallDir)."},
        {"relative/folder", "The settings file \"" + settings + "\" names no absolute installation folder"},
        {folder / "nowhere", "The installation folder \"" + folder / "nowhere" +
                                 "\" that the settings file \"" + settings + "\" names does not exist."},
        {empty, "The installation folder \"" + empty + "\" that the settings file \"" + settings +
                    "\" names holds no plug-in."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installDir);
        std::ofstream(settings) << "[General]\nInstallDir=" << c.installDir << "\n";
        const std::string text = NTarne::TarneStartup::missingPluginsMessage(settings);
        EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
        EXPECT_NE(text.find("runs without its plug-ins"), std::string::npos) << text;
    }
}
