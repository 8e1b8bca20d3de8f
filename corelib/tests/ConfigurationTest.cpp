#include "Core/Configuration.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

using NCore::Configuration;
using ZavrekTest::ScopedEnv;
using ZavrekTest::ScratchFolder;

namespace {

void writeText(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every folder question is answered from a home and configuration folders inside a scratch folder.
class ConfigurationTest : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    const std::string home = scratch / "home";
    const std::string shared = scratch / "etc-xdg";
    ScopedEnv homeEnv{"HOME", home};
    ScopedEnv configHome{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnv configDirs{"XDG_CONFIG_DIRS", shared};
    ScopedEnv cacheHome{"XDG_CACHE_HOME", std::nullopt};

    std::string userIni() const { return home + "/.config/Zavrek/TARNE/TARNE.ini"; }
    std::string sharedIni() const { return shared + "/Zavrek/TARNE/TARNE.ini"; }
};

TEST_F(ConfigurationTest, FoldersFollowHomeByDefault)
{
    EXPECT_EQ(Configuration::getUserHomeDir(), home);
    EXPECT_EQ(Configuration::getUserDataDir(), home + "/.config/Zavrek/");
    EXPECT_EQ(Configuration::getUserConfigDir(), home + "/.config/Zavrek/");
    EXPECT_EQ(Configuration::getUserCacheDir(), home + "/.cache/Zavrek/");
    EXPECT_EQ(Configuration::getUserDocumentsDir(), home + "/Documents/Zavrek/");
    EXPECT_EQ(Configuration::getUserDownloadsDir(), home + "/Downloads/");
    EXPECT_EQ(Configuration::getApplicationDataDir(), shared + "/Zavrek/");
    EXPECT_EQ(Configuration::getApplicationConfigDir(), shared + "/Zavrek/");
    EXPECT_EQ(Configuration::getProductUserDataDir("TARNE"), home + "/.config/Zavrek/TARNE/");
    EXPECT_EQ(Configuration::getProductUserConfigDir("TARNE"), home + "/.config/Zavrek/TARNE/");
    EXPECT_EQ(Configuration::getLogFile(), home + "/.config/Zavrek/zavrek.log");
}

TEST_F(ConfigurationTest, FoldersAreReadAnewOnEveryCall)
{
    const std::string other = scratch / "other";
    ScopedEnv changedHome("HOME", other + "//");
    EXPECT_EQ(Configuration::getUserHomeDir(), other) << "trailing separators dropped";
    EXPECT_EQ(Configuration::getUserDataDir(), other + "/.config/Zavrek/");

    ScopedEnv config("XDG_CONFIG_HOME", scratch / "cfg");
    ScopedEnv cache("XDG_CACHE_HOME", scratch / "cache/");
    EXPECT_EQ(Configuration::getUserDataDir(), scratch / "cfg/Zavrek/");
    EXPECT_EQ(Configuration::getUserCacheDir(), scratch / "cache/Zavrek/");
}

TEST_F(ConfigurationTest, RelativeOrEmptyFoldersInTheEnvironmentAreIgnored)
{
    ScopedEnv config("XDG_CONFIG_HOME", std::string("relative/cfg"));
    ScopedEnv cache("XDG_CACHE_HOME", std::string(""));
    ScopedEnv dirs("XDG_CONFIG_DIRS", "relative:" + shared + "::/second");
    EXPECT_EQ(Configuration::getUserDataDir(), home + "/.config/Zavrek/");
    EXPECT_EQ(Configuration::getUserCacheDir(), home + "/.cache/Zavrek/");
    EXPECT_EQ(Configuration::getApplicationDataDirs(),
              (std::vector<std::string>{shared + "/Zavrek/", "/second/Zavrek/"}));

    ScopedEnv noDirs("XDG_CONFIG_DIRS", std::nullopt);
    EXPECT_EQ(Configuration::getApplicationDataDir(), "/etc/xdg/Zavrek/");
}

TEST_F(ConfigurationTest, HomeComesFromThePasswordEntryWhenTheEnvironmentHasNone)
{
    ScopedEnv noHome("HOME", std::nullopt);
    const std::string fromPasswd = Configuration::getUserHomeDir();
    ASSERT_FALSE(fromPasswd.empty());
    EXPECT_EQ(fromPasswd.front(), '/');
    EXPECT_EQ(Configuration::getUserDataDir(), (fromPasswd == "/" ? "" : fromPasswd) + "/.config/Zavrek/");

    ScopedEnv relativeHome("HOME", std::string("not/absolute"));
    EXPECT_EQ(Configuration::getUserHomeDir(), fromPasswd);
}

TEST_F(ConfigurationTest, DocumentsAndDownloadsComeFromUserDirs)
{
    writeText(home + "/.config/user-dirs.dirs", "# written by the desktop\n"
                                                "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\r\n"
                                                "XDG_DOWNLOAD_DIR=\"/data/incoming\"\n"
                                                "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(Configuration::getUserDocumentsDir(), home + "/Papers/Zavrek/");
    EXPECT_EQ(Configuration::getUserDownloadsDir(), "/data/incoming/");

    // A relative entry is no folder; the last assignment of a name wins, as in the shell.
    writeText(home + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"Papers\"\n"
                                                "XDG_DOWNLOAD_DIR=\"$HOME/a\"\n"
                                                "XDG_DOWNLOAD_DIR=\"${HOME}/b\"\n");
    EXPECT_EQ(Configuration::getUserDocumentsDir(), home + "/Documents/Zavrek/");
    EXPECT_EQ(Configuration::getUserDownloadsDir(), home + "/b/");
    // A folder name holding a zero byte names no folder: the assignment is passed over.
    writeText(home + "/.config/user-dirs.dirs",
              std::string("XDG_DOWNLOAD_DIR=\"$HOME/good\"\nXDG_DOWNLOAD_DIR=\"$HOME/ba") + '\0' + "d\"\n");
    EXPECT_EQ(Configuration::getUserDownloadsDir(), home + "/good/");
    EXPECT_EQ(Configuration::getUserDownloadsDir().find('\0'), std::string::npos);
}

// Within a scope the folder settings file is read once on its thread; the environment still counts at once,
// other threads and the time after the scope read the file anew.
TEST_F(ConfigurationTest, AScopeReadsTheFolderSettingsOnceOnItsThread)
{
    const std::string settings = home + "/.config/user-dirs.dirs";
    writeText(settings, "XDG_DOCUMENTS_DIR=\"$HOME/First\"\n");
    std::optional<Configuration::ReadOnceScope> scope(std::in_place);
    EXPECT_EQ(Configuration::getUserDocumentsDir(), home + "/First/Zavrek/");
    writeText(settings, "XDG_DOCUMENTS_DIR=\"$HOME/Second\"\nXDG_DOWNLOAD_DIR=\"$HOME/Loads\"\n");
    {
        Configuration::ReadOnceScope inner;
        EXPECT_EQ(Configuration::getUserDocumentsDir(), home + "/First/Zavrek/")
            << "the outer scope's answer";
    }
    EXPECT_EQ(Configuration::getUserDocumentsDir(), home + "/First/Zavrek/");
    EXPECT_EQ(Configuration::getUserDownloadsDir(), home + "/Loads/") << "a folder not asked for yet is read";
    std::string elsewhere;
    std::thread([&] { elsewhere = Configuration::getUserDocumentsDir(); }).join();
    EXPECT_EQ(elsewhere, home + "/Second/Zavrek/");
    {
        const std::string other = scratch / "other";
        writeText(other + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Third\"\n");
        ScopedEnv changedHome("HOME", other);
        EXPECT_EQ(Configuration::getUserDocumentsDir(), other + "/Third/Zavrek/");
    }
    scope.reset();
    EXPECT_EQ(Configuration::getUserDocumentsDir(), home + "/Second/Zavrek/");
}

TEST_F(ConfigurationTest, SettingsFilePrefersThePerUserOne)
{
    EXPECT_EQ(Configuration::getProductConfigFile("TARNE"), "");
    EXPECT_EQ(Configuration::getProductInstallDir("TARNE"), "");

    writeText(sharedIni(), "[General]\nInstallDir=/opt/shared\n");
    EXPECT_EQ(Configuration::getProductConfigFile("TARNE"), sharedIni());
    EXPECT_EQ(Configuration::getProductInstallDir("TARNE"), "/opt/shared/");

    writeText(userIni(), "[General]\nInstallDir=/opt/mine\n");
    EXPECT_EQ(Configuration::getProductConfigFile("TARNE"), userIni());
    EXPECT_EQ(Configuration::getProductInstallDir("TARNE"), "/opt/mine/");
}

TEST_F(ConfigurationTest, SharedSettingsFileIsSearchedInEveryFolderButOnlyWhenOthersCannotWriteIt)
{
    const std::string second = scratch / "second-xdg";
    ScopedEnv dirs("XDG_CONFIG_DIRS", shared + ":" + second);
    const std::string secondIni = second + "/Zavrek/TARNE/TARNE.ini";
    writeText(secondIni, "[General]\nInstallDir=/opt/second\n");
    ::chmod(secondIni.c_str(), 0644);
    EXPECT_EQ(Configuration::getProductConfigFile("TARNE"), secondIni);

    ::chmod(secondIni.c_str(), 0666);
    EXPECT_EQ(Configuration::getProductConfigFile("TARNE"), "")
        << "a world-writable file could name any folder";
}

TEST_F(ConfigurationTest, InstallDirIsReadFromTheGeneralSection)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[General]\nInstallDir=/opt/zavrek\n", "/opt/zavrek/"},
        {"[General]\nInstallDir=/opt/zavrek/\n", "/opt/zavrek/"},
        {"[General]\r\nInstallDir = /opt/zavrek\r\n", "/opt/zavrek/"},
        {"; comment\n[Other]\nKey=1\n[General]\nVersion=2\nInstallDir=/opt/z\n", "/opt/z/"},
        {"[General]\nInstallDir=\\opt\\zavrek\n", "/opt/zavrek/"},
        {"[General]\nInstallDir=/opt/Zavrek TARNE\n", "/opt/Zavrek TARNE/"},
        // Not set: missing key or section, empty, relative, or a folder of another system.
        {"[General]\nVersion=2\n", ""},
        {"[Other]\nInstallDir=/opt/zavrek\n", ""},
        {"InstallDir=/opt/zavrek\n", ""},
        {"[General]\nInstallDir=\n", ""},
        {"[General]\nInstallDir=opt/zavrek\n", ""},
        {"[General]\nInstallDir=C:\\Program Files\\Zavrek\n", ""},
        {"[General]\nInstallDir=\\\\server\\share\\Zavrek\n", ""},
        // Text the INI reader rejects.
        {"[General\nInstallDir=/opt/zavrek\n", ""},
        {"[General]\nInstallDir=/a\nInstallDir=/b\n", ""},
        {"[General]\njust a line\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        writeText(userIni(), c.text);
        EXPECT_EQ(Configuration::getProductInstallDir("TARNE"), c.expected) << c.text;
        EXPECT_EQ(Configuration::readInstallDir(userIni()), c.expected) << c.text;
        EXPECT_EQ(Configuration::getProductShellPath("TARNE"),
                  *c.expected ? std::string(c.expected) + "zavrek-linux64-shell.sh" : std::string())
            << c.text;
    }
}

TEST_F(ConfigurationTest, UnreadableSettingsFileGivesNoInstallDir)
{
    std::filesystem::create_directories(userIni());
    EXPECT_EQ(Configuration::getProductConfigFile("TARNE"), userIni()) << "present, though a folder";
    EXPECT_EQ(Configuration::getProductInstallDir("TARNE"), "");
    EXPECT_EQ(Configuration::readInstallDir(scratch / "missing.ini"), "");
}

TEST_F(ConfigurationTest, ProductNamesThatAreNoPlainNameGiveNothing)
{
    writeText(home + "/.config/Zavrek/TARNE.ini", "[General]\nInstallDir=/opt/zavrek\n");
    for (const char* name : {"", ".", "..", "a/b", "..\\x"}) {
        EXPECT_EQ(Configuration::getProductUserDataDir(name), "") << name;
        EXPECT_EQ(Configuration::getProductConfigFile(name), "") << name;
        EXPECT_EQ(Configuration::getProductInstallDir(name), "") << name;
    }
}

TEST(ConfigurationLibraryNames, PlugInLibrariesAreSharedObjectsWithoutPrefix)
{
    EXPECT_EQ(Configuration::getPackageLibraryPrefix(), "");
    EXPECT_EQ(Configuration::getPackageLibraryExtension(), ".so");
    EXPECT_EQ(Configuration::getPackageLibraryName("imgpaint-ui"), "imgpaint-ui.so");
    EXPECT_EQ(Configuration::getPackageLibraryName("imgcore-model"), "imgcore-model.so");
}

TEST(ConfigurationLogSwitch, StartsOnAndFollowsEnableLog)
{
    EXPECT_TRUE(Configuration::logEnabled());
    Configuration::enableLog(false);
    EXPECT_FALSE(Configuration::logEnabled());
    Configuration::enableLog(true);
    EXPECT_TRUE(Configuration::logEnabled());
}

} // namespace
