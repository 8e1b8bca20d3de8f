/*
 * Works out folder and file paths from the environment, the password database, user-dirs.dirs and
 * the products' settings files. Paths are joined as plain text by small helpers that hand an empty
 * text through, so an unknown base folder ends as an empty answer instead of a relative path. A
 * product look-up runs from its name to a settings file, then to the folder that file names, and
 * on to the script inside it. State between calls is limited to the log flag, shared by the
 * threads, and a per-thread pointer to the scope that keeps user-dirs.dirs answers; a scope helps
 * only calls made while it lives.
 */
#include "Core/Configuration.h"

#include "Core/File.h"

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <locale>
#include <sstream>

namespace NCore {

namespace {

const char* const kFamilyFolder = "Zavrek";

// A settings file is a few lines; anything far larger is not one.
constexpr std::size_t kMaxSettingsFileSize = 1 << 20;

std::string envValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An empty text stays empty: adding a slash to it would turn "not known" into the root folder.
std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir.push_back('/');
    return dir;
}

// A folder named by the environment counts only when it is absolute; XDG says the same of its variables,
// and a relative one would silently mean the current working folder.
std::string absoluteDir(const std::string& dir)
{
    return (!dir.empty() && dir.front() == '/') ? withSlash(dir) : std::string();
}

// Expects dir to be empty or to end in "/" already, since nothing is put between dir and name. An
// empty dir gives an empty text, as name alone would be a relative path.
std::string subDir(const std::string& dir, const std::string& name)
{
    return dir.empty() ? std::string() : dir + name + "/";
}

// The name becomes both a folder and a file name, so it must be a single path component: "a/b" or
// ".." would lead out of the folder it is appended to.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

std::string homeDirWithSlash()
{
    return absoluteDir(Configuration::getUserHomeDir());
}

std::string configHome()
{
    // A relative XDG_CONFIG_HOME counts as unset: "conf" with HOME=/home/u gives
    // "/home/u/.config/".
    std::string dir = absoluteDir(envValue("XDG_CONFIG_HOME"));
    if (dir.empty())
        dir = subDir(homeDirWithSlash(), ".config");
    return dir;
}

// Reads one folder of user-dirs.dirs. Its lines are shell assignments whose value is "$HOME/..." or an
// absolute path in double quotes; the last assignment of a name wins, as in the shell.
std::string readUserDir(const std::string& file, const char* key, const std::string& home)
{
    std::string text;
    if (File::fileSize(file) > static_cast<std::int64_t>(kMaxSettingsFileSize) || !File::readFile(file, text))
        return std::string();

    std::string found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::size_t eq = line.find('=', start);
        // The whole text between the indent and "=" must equal the key, so a longer name that
        // merely starts with it, or a blank before "=", does not match.
        if (eq == std::string::npos || line.compare(start, eq - start, key) != 0)
            continue;
        std::string raw = line.substr(eq + 1);
        // getline leaves the carriage return of a CRLF line in place; in an unquoted value it
        // would become part of the folder name.
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\r'))
            raw.pop_back();
        std::string value;
        if (!raw.empty() && raw.front() == '"') {
            // Copying stops at the closing quote, which drops anything after it, or at the end of
            // the line if there is none. A backslash makes the next character literal, so \" does
            // not end the value.
            for (std::size_t i = 1; i < raw.size() && raw[i] != '"'; ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size())
                    ++i;
                value.push_back(raw[i]);
            }
        } else {
            value = raw;
        }
        // A folder name cannot hold a zero byte: any path made of it would name another folder.
        if (value.find('\0') != std::string::npos)
            continue;
        for (const char* prefix : {"${HOME}", "$HOME"}) {
            const std::size_t n = std::char_traits<char>::length(prefix);
            // The prefix must be the whole value or be followed by "/". With home "/home/u",
            // "$HOME/Docs" has n = 5 and becomes "/home/u/Docs"; "$HOMES/Docs" stays as it is and
            // is then dropped as not absolute.
            if (value.compare(0, n, prefix) == 0 && (value.size() == n || value[n] == '/')) {
                value = home.empty() ? std::string() : home + value.substr(n);
                break;
            }
        }
        // Assigned even when the result is empty, so a later unusable value cancels an earlier
        // good one.
        found = absoluteDir(value);
    }
    return found;
}

// One folder of user-dirs.dirs, read from the file unless the thread's scope has the answer for the same
// file, name and home folder already.
std::string userDir(const char* key)
{
    const std::string base = configHome();
    if (base.empty())
        return std::string();
    const std::string file = base + "user-dirs.dirs";
    const std::string home = Configuration::getUserHomeDir();
    auto* scope = Configuration::ReadOnceScope::current();
    if (!scope)
        return readUserDir(file, key, home);
    // The home folder is part of the key because the answer may contain it; a changed HOME thus
    // misses the kept entry and reads the file again. The zero bytes keep the three parts apart,
    // as none of them can contain one.
    const std::string question = file + '\0' + key + '\0' + home;
    // A kept empty answer is a non-null pointer to an empty text, so a folder the file does not
    // name is not looked up again either.
    if (const std::string* known = scope->find(question))
        return *known;
    std::string answer = readUserDir(file, key, home);
    scope->keep(question, answer);
    return answer;
}

// Another user must not be able to choose, through a shared settings file, the folder every user loads
// plug-ins from: an all-users file counts only when neither it nor its folder is writable by others.
bool isTrustedSharedFile(const std::string& path)
{
    const uid_t me = geteuid();
    for (const std::string& p : {path, File::parentPath(path)}) {
        struct stat st
        {
        };
        if (::stat(p.c_str(), &st) != 0)
            return false;
        // An owner can change the mode at will, so the write bits below mean something only when
        // root or the effective user owns the path.
        if (st.st_uid != 0 && st.st_uid != me)
            return false;
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return false;
    }
    return true;
}

} // namespace

namespace {
// Not owning, and one per thread, so no lock is needed. A scope must be destroyed on the thread
// that created it, or that thread's pointer would be left dangling.
thread_local Configuration::ReadOnceScope* scopeInForce = nullptr;
} // namespace

// An inner scope finds the pointer already set, never registers itself, and so must not clear it
// when it ends.
Configuration::ReadOnceScope::ReadOnceScope() : m_outermost(scopeInForce == nullptr)
{
    if (m_outermost)
        scopeInForce = this;
}

Configuration::ReadOnceScope::~ReadOnceScope()
{
    if (m_outermost)
        scopeInForce = nullptr;
}

Configuration::ReadOnceScope* Configuration::ReadOnceScope::current()
{
    return scopeInForce;
}

const std::string* Configuration::ReadOnceScope::find(const std::string& key) const
{
    const auto found = m_answers.find(key);
    // The pointer stays valid while the scope lives, because std::map does not move its elements
    // on insertion; keeping another answer under the same key changes the text it points to.
    return found == m_answers.end() ? nullptr : &found->second;
}

void Configuration::ReadOnceScope::keep(const std::string& key, const std::string& answer)
{
    m_answers[key] = answer;
}

Configuration& Configuration::Singleton()
{
    static Configuration instance;
    return instance;
}

Configuration& Configuration::operator=(const Configuration& other)
{
    // std::atomic cannot be copy-assigned, so the value is carried over by a separate load and
    // store.
    m_logEnabled.store(other.m_logEnabled.load());
    return *this;
}

std::string Configuration::getUserHomeDir()
{
    std::string home = envValue("HOME");
    if (home.empty() || home.front() != '/') {
        home.clear();
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
        std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
        struct passwd entry
        {
        };
        struct passwd* result = nullptr;
        // getpwuid_r also returns 0 when the user has no entry, leaving result null, hence both
        // tests. pw_dir points into buffer, so it is copied into home before buffer goes out of
        // scope.
        if (getpwuid_r(getuid(), &entry, &buffer[0], buffer.size(), &result) == 0 && result &&
            result->pw_dir && result->pw_dir[0] == '/')
            home = result->pw_dir;
    }
    // Stops at one character so that the root folder remains "/"; "/home/u//" becomes "/home/u".
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

std::string Configuration::getUserDataDir()
{
    return subDir(configHome(), kFamilyFolder);
}

std::string Configuration::getUserConfigDir()
{
    return getUserDataDir();
}

std::vector<std::string> Configuration::getApplicationDataDirs()
{
    std::string list = envValue("XDG_CONFIG_DIRS");
    if (list.empty())
        list = "/etc/xdg";
    std::vector<std::string> dirs;
    std::size_t start = 0;
    // Relative and empty items are skipped: "/a:b:/c" gives "/a/Zavrek/" and "/c/Zavrek/". The
    // last item sets end to the list's size, so start moves past it and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string dir = absoluteDir(list.substr(start, end - start));
        if (!dir.empty())
            dirs.push_back(dir + kFamilyFolder + "/");
        start = end + 1;
    }
    // The list is never empty, which getApplicationDataDir relies on when it takes the front
    // element.
    if (dirs.empty())
        dirs.push_back(std::string("/etc/xdg/") + kFamilyFolder + "/");
    return dirs;
}

std::string Configuration::getApplicationDataDir()
{
    return getApplicationDataDirs().front();
}

std::string Configuration::getApplicationConfigDir()
{
    return getApplicationDataDir();
}

std::string Configuration::getUserCacheDir()
{
    std::string dir = absoluteDir(envValue("XDG_CACHE_HOME"));
    if (dir.empty())
        dir = subDir(homeDirWithSlash(), ".cache");
    return subDir(dir, kFamilyFolder);
}

std::string Configuration::getUserDocumentsDir()
{
    std::string dir = userDir("XDG_DOCUMENTS_DIR");
    if (dir.empty())
        dir = subDir(homeDirWithSlash(), "Documents");
    // Without a home folder the documents folder may be unknown while XDG_CONFIG_HOME still yields
    // a data folder, which is used instead.
    return dir.empty() ? getUserDataDir() : subDir(dir, kFamilyFolder);
}

std::string Configuration::getUserDownloadsDir()
{
    std::string dir = userDir("XDG_DOWNLOAD_DIR");
    return dir.empty() ? subDir(homeDirWithSlash(), "Downloads") : dir;
}

std::string Configuration::getProductUserDataDir(const std::string& productName)
{
    return isPlainName(productName) ? subDir(getUserDataDir(), productName) : std::string();
}

std::string Configuration::getProductUserConfigDir(const std::string& productName)
{
    return getProductUserDataDir(productName);
}

std::string Configuration::getProductConfigFile(const std::string& productName)
{
    if (!isPlainName(productName))
        return std::string();
    const std::string fileName = productName + "/" + productName + ".ini";

    const std::string userDataDir = getUserDataDir();
    if (!userDataDir.empty() && File::exists(userDataDir + fileName))
        return userDataDir + fileName;

    // A candidate that fails the ownership and mode test is passed over, and the search goes on
    // with the next, less important folder.
    for (const std::string& dir : getApplicationDataDirs()) {
        const std::string candidate = dir + fileName;
        if (File::exists(candidate) && isTrustedSharedFile(candidate))
            return candidate;
    }
    return std::string();
}

std::string Configuration::getProductShellPath(const std::string& productName)
{
    const std::string folder = getProductInstallDir(productName);
    // Only the path is put together; whether the script exists is not checked.
    return folder.empty() ? std::string() : folder + "zavrek-linux64-shell.sh";
}

std::string Configuration::getProductInstallDir(const std::string& productName)
{
    const std::string file = getProductConfigFile(productName);
    return file.empty() ? std::string() : readInstallDir(file);
}

std::string Configuration::readInstallDir(const std::string& settingsFile)
{
    std::string text;
    // The order matters: the size is tested before reading, so an oversized file is never loaded
    // into memory.
    if (!File::isFile(settingsFile) ||
        File::fileSize(settingsFile) > static_cast<std::int64_t>(kMaxSettingsFileSize) ||
        !File::readFile(settingsFile, text))
        return std::string();

    std::string dir;
    try {
        std::istringstream stream(text);
        // Parsing must not depend on the global locale, which a new stream takes over.
        stream.imbue(std::locale::classic());
        boost::property_tree::ptree tree;
        // Malformed text makes read_ini throw; the handler below turns that into an empty answer,
        // like a missing key.
        boost::property_tree::read_ini(stream, tree);
        const auto value = tree.get_optional<std::string>("General.InstallDir");
        if (!value)
            return std::string();
        dir = *value;
    } catch (const std::exception&) {
        return std::string();
    }

    // A file written on another system may name its folder with backslashes; a drive or network folder
    // cannot be one of this machine's.
    if (File::isForeignPath(dir))
        return std::string();
    // Must follow the foreign-path test: once converted, "\\host\share" would begin with "/" and
    // pass for an absolute path here. A value such as "\opt\app" ends up as "/opt/app/".
    for (char& c : dir)
        if (c == '\\')
            c = '/';
    return absoluteDir(dir);
}

std::string Configuration::getPackageLibraryPrefix()
{
    return std::string();
}

std::string Configuration::getPackageLibraryExtension()
{
    return ".so";
}

std::string Configuration::getPackageLibraryName(const std::string& baseName)
{
    return getPackageLibraryPrefix() + baseName + getPackageLibraryExtension();
}

std::string Configuration::getLogFile()
{
    const std::string dir = getUserDataDir();
    return dir.empty() ? std::string() : dir + "zavrek.log";
}

bool Configuration::logEnabled()
{
    // Logging counts as on until enableLog(false) is called, since the flag starts as true.
    return Singleton().m_logEnabled.load();
}

void Configuration::enableLog(bool on)
{
    Singleton().m_logEnabled.store(on);
}

} // namespace NCore
