#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace NCore {

// Where things live. Every answer is computed anew from the environment (HOME, XDG_*), so a caller that
// points those at another folder is answered from there at once; within a ReadOnceScope the folders of
// user-dirs.dirs are read from that file once. Every folder text ends with "/"; the
// home folder alone is given without one. An empty text means "not known": no answer ever falls back to
// the current working folder.
class Configuration
{
public:
    static std::string getUserHomeDir();

    // ${XDG_CONFIG_HOME:-$HOME/.config}/Zavrek/
    static std::string getUserDataDir();
    static std::string getUserConfigDir();

    // The first folder of ${XDG_CONFIG_DIRS:-/etc/xdg}, then Zavrek/.
    static std::string getApplicationDataDir();
    static std::string getApplicationConfigDir();
    // Every all-users Zavrek folder, most important first.
    static std::vector<std::string> getApplicationDataDirs();

    // ${XDG_CACHE_HOME:-$HOME/.cache}/Zavrek/
    static std::string getUserCacheDir();
    // The documents folder of user-dirs.dirs (else ~/Documents), then Zavrek/.
    static std::string getUserDocumentsDir();
    // The downloads folder of user-dirs.dirs, else ~/Downloads; no Zavrek sub-folder.
    static std::string getUserDownloadsDir();

    static std::string getProductUserDataDir(const std::string& productName);
    static std::string getProductUserConfigDir(const std::string& productName);

    // The product's settings file: the per-user one when present, else the first trusted all-users one,
    // else the empty text.
    static std::string getProductConfigFile(const std::string& productName);
    // "General.InstallDir" of the product's settings file, ending in "/"; the empty text when there is no
    // settings file, it cannot be read, the key is missing, or the folder is not an absolute path.
    static std::string getProductInstallDir(const std::string& productName);
    // The product's shell script in its installation folder; empty without one. Nothing here starts it.
    static std::string getProductShellPath(const std::string& productName);
    // The same look-up on a given settings file.
    static std::string readInstallDir(const std::string& settingsFile);

    static std::string getPackageLibraryPrefix();
    static std::string getPackageLibraryExtension();
    // "imgcore-model" gives "imgcore-model.so".
    static std::string getPackageLibraryName(const std::string& baseName);

    static std::string getLogFile();
    static bool logEnabled();
    static void enableLog(bool on);

    // While one lives on a thread, the folders of user-dirs.dirs that the thread asks for are read from the
    // file once each rather than at every question (the environment is still read at every call, and a
    // change of it is answered at once). A run that asks for the documents folder for every item it makes
    // holds one: nothing changes the user's folder settings within it. An inner one leaves the outer one's
    // answers in force.
    class ReadOnceScope
    {
    public:
        ReadOnceScope();
        ~ReadOnceScope();
        ReadOnceScope(const ReadOnceScope&) = delete;
        ReadOnceScope& operator=(const ReadOnceScope&) = delete;

        // The scope in force on the calling thread, or null.
        static ReadOnceScope* current();
        // The answer kept for the key, or null; keep stores one.
        const std::string* find(const std::string& key) const;
        void keep(const std::string& key, const std::string& answer);

    private:
        bool m_outermost;
        std::map<std::string, std::string> m_answers;
    };

    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration& other);

private:
    Configuration() = default;
    static Configuration& Singleton();

    // Read by worker threads as well as set from the GUI.
    std::atomic<bool> m_logEnabled{true};
};

} // namespace NCore
