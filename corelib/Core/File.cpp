/*
 * Queries, creates, copies, lists and names files, and converts paths, bytes and contents into
 * other texts. The existence and kind tests share one status lookup that answers "not found" for
 * empty and foreign paths, and anything made here must first pass mayCreate. Contents are read in
 * pieces through readChunks, which serves text reading, copying, hex conversion and the checksum;
 * new contents for an existing or new name go out through AtomicFile. Calls share no state except
 * the mutex that lets one thread at a time search for a unique name.
 */
#include "Core/File.h"

#include "Core/Algorithms.h"
#include "Core/AtomicFile.h"
#include "Core/MessageLog.h"

#include <boost/regex.hpp>
#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace NCore {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

fs::file_status entryStatus(const std::string& path, bool followLinks)
{
    // A foreign form is an ordinary relative name to the system, so without this test "C:\a" would
    // be looked up in the current folder.
    if (path.empty() || File::isForeignPath(path))
        return fs::file_status(fs::file_type::not_found);
    // The error is dropped. An entry in a folder that may not be searched gets a status without a
    // known type, and the callers' tests then answer false as for a missing one.
    std::error_code ec;
    return followLinks ? fs::status(path, ec) : fs::symlink_status(path, ec);
}

// Nothing gets created whose name holds a backslash: such a path came from another system and was not
// converted, and a file named after it would be a trap for the next reader.
bool mayCreate(const std::string& path)
{
    return !path.empty() && path.find('\\') == std::string::npos && !File::isForeignPath(path);
}

// False, with the reason in the log, for a path whose name no file of this system may have.
bool mayCreate(const std::string& path, MessageLog* log)
{
    if (mayCreate(path))
        return true;
    reportError(log, "\"" + path + "\" names nothing that can be made on this system");
    return false;
}

// False, with the reason in the log, when the path may not be made or something is there already.
bool mayCreateAnew(const std::string& path, MessageLog* log)
{
    if (!mayCreate(path, log))
        return false;
    // The existence test does not follow links, so a dangling symbolic link also counts as
    // something in the way.
    if (!File::exists(path))
        return true;
    reportError(log, "\"" + path + "\" exists already");
    return false;
}

bool makeFolders(const std::string& folder, MessageLog* log)
{
    std::error_code ec;
    // The call's own result is ignored because it is false for folders that were there already.
    // The error code and a fresh look at the path decide instead, so a folder made meanwhile by
    // another thread is a success.
    fs::create_directories(folder, ec);
    if (!ec && File::isDirectory(folder))
        return true;
    reportError(log, "the folder \"" + folder + "\" cannot be made: " +
                         (ec ? ec.message() : std::string("something else is in its place")));
    return false;
}

// A bare name such as "a.txt" has an empty parent: it lies in the current folder, and nothing has
// to be made.
bool ensureParentFolders(const std::string& path, MessageLog* log = nullptr)
{
    const std::string parent = File::parentPath(path);
    return parent.empty() || File::ensureDir(parent, log);
}

// Feeds a regular file to the consumer in pieces; false when it is not a readable regular file, the read
// fails or the consumer refuses a piece.
bool readChunks(const std::string& path, std::size_t chunkSize,
                const std::function<bool(const char*, std::size_t)>& consume, mode_t* mode = nullptr)
{
    if (path.empty() || File::isForeignPath(path))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    // The kind is taken from the open descriptor, so it belongs to the very entry that is read,
    // even when the path is renamed meanwhile. A folder can be opened for reading too and is
    // turned away here.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && mode)
        *mode = st.st_mode;
    // The chunk size must be above zero, since a read into an empty buffer returns 0 and would
    // look like the end of the file. An empty file gives true without one call of the consumer.
    std::vector<char> buffer(chunkSize);
    while (ok) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A signal can interrupt a read before it delivers a byte; that is no failure, and the
        // read is repeated. A read shorter than the buffer is no end either: only 0 ends the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = consume(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

// Turns CR LF into LF across piece boundaries; a lone CR stays.
class LineEndFolder
{
public:
    // Appends to the output, so a caller may gather the pieces or empty the text between them. The
    // pieces "a\r" and "\nb" give "a" and "\nb": the CR is held back until the second piece shows
    // the LF. After the last piece finish must be called, or a CR at the very end is lost.
    void feed(const char* data, std::size_t size, std::string& out)
    {
        std::size_t i = 0;
        // An empty piece leaves the CR held, because the byte that follows it is still unknown.
        if (m_pendingCr && size > 0) {
            if (data[0] != '\n')
                out.push_back('\r');
            m_pendingCr = false;
        }
        for (; i < size; ++i) {
            // Only a CR directly before an LF is dropped: "\r\r\n" becomes "\r\n".
            if (data[i] == '\r') {
                if (i + 1 == size) {
                    m_pendingCr = true;
                    break;
                }
                if (data[i + 1] == '\n')
                    continue;
            }
            out.push_back(data[i]);
        }
    }
    // Gives out the CR that ended the last piece, as no LF can follow it now, and leaves the
    // object ready for another content.
    void finish(std::string& out)
    {
        if (m_pendingCr)
            out.push_back('\r');
        m_pendingCr = false;
    }

private:
    bool m_pendingCr = false;
};

// An empty pattern and an invalid one both give no expression, so the flag tells them apart: with
// true every name matches, with false the listing has to fail. The exception of an invalid pattern
// ends here, as the functions of File promise not to throw.
std::optional<boost::regex> compilePattern(const std::string& pattern, bool& ok)
{
    ok = true;
    if (pattern.empty())
        return std::nullopt;
    try {
        return boost::regex(pattern, boost::regex::basic | boost::regex::icase);
    } catch (const std::exception&) {
        ok = false;
        return std::nullopt;
    }
}

struct ListedFile
{
    std::string name;
    std::string fullPath;
};

// Regular files directly in the folder whose whole name matches; false for a missing folder, a bad
// pattern or a listing the file system breaks off.
bool listFolder(const std::string& folder, const std::string& pattern, std::vector<ListedFile>& out)
{
    bool patternOk = true;
    const std::optional<boost::regex> expression = compilePattern(pattern, patternOk);
    if (!patternOk || !File::isDirectory(folder))
        return false;

    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    const fs::directory_iterator end;
    std::vector<ListedFile> found;
    try {
        // A folder that cannot be opened sets the error before the first round, and a failing step
        // sets it inside the loop; both end the loop and are answered with false below.
        while (!ec && it != end) {
            std::error_code typeError;
            // This error code is separate so that an entry which vanished or cannot be examined is
            // merely passed over and does not end the listing. Links are followed, so a link to a
            // regular file is listed.
            if (it->is_regular_file(typeError)) {
                std::string name = it->path().filename().string();
                // The expression must cover the whole name: ".*\.jpg" takes "A.JPG" but not
                // "a.jpg.bak".
                if (!expression || boost::regex_match(name, *expression))
                    found.push_back({std::move(name), it->path().string()});
            }
            it.increment(ec);
        }
    } catch (const std::exception&) {
        // A pattern too complex to match against a name.
        return false;
    }
    if (ec)
        return false;
    // The caller's list is replaced only after a complete listing; a partial one is never handed
    // out.
    out = std::move(found);
    return true;
}

// A static inside the function is built on the first call, and by one thread only, so the mutex is
// ready whatever the order in which other static objects are built.
std::mutex& uniqueNameMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Gives -1 for anything else, lower-case "a" to "f" included; only the capitals that kUpperHex
// writes are read back.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char kUpperHex[] = "0123456789ABCDEF";

// Inserted text is not scanned again, so a replacement may hold the replaced character: "." by
// ".." turns "a.b" into "a..b".
void replaceAll(std::string& text, char what, const std::string& by)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == what)
            out += by;
        else
            out.push_back(c);
    }
    text.swap(out);
}

} // namespace

bool File::isForeignPath(const std::string& path)
{
    // One letter and a colon are enough, with or without a slash after them, so "C:a" is foreign
    // and so is a local name like "x:1".
    const bool driveLetter = path.size() >= 2 && path[1] == ':' &&
                             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return driveLetter || path.compare(0, 2, "\\\\") == 0;
}

bool File::exists(const std::string& path)
{
    return fs::exists(entryStatus(path, false));
}

bool File::isFile(const std::string& path)
{
    // Links are followed here and in isDirectory but not in exists: for a dangling link exists is
    // true while both kind tests are false.
    return fs::is_regular_file(entryStatus(path, true));
}

bool File::isDirectory(const std::string& path)
{
    return fs::is_directory(entryStatus(path, true));
}

bool File::isSameFile(const std::string& first, const std::string& second)
{
    // Equal texts are answered without a look at the disk, so the path of a missing file is still
    // the same as itself.
    if (first == second)
        return !first.empty();
    if (first.empty() || second.empty())
        return false;
    std::error_code error;
    return fs::equivalent(fs::path(first), fs::path(second), error) && !error;
}

std::int64_t File::fileSize(const std::string& path)
{
    struct stat st
    {
    };
    // The result 0 stands for an empty file as well as for a missing one or a folder; isFile tells
    // them apart.
    if (path.empty() || isForeignPath(path) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t File::modificationTime(const std::string& path)
{
    if (path.empty() || isForeignPath(path))
        return 0;
    struct stat st
    {
    };
    // When the target of a link is gone, stat fails and lstat gives the time of the link itself.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<std::int64_t>(st.st_mtime);
}

std::string File::contentStamp(const std::string& path)
{
    if (path.empty() || isForeignPath(path))
        return std::string();
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::string();
    // Second 100, nanosecond 5 and a size of 42 bytes give "100.5-42". The nanoseconds are not
    // padded, so two stamps can be compared for equality but not for order.
    return std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
           std::to_string(static_cast<long long>(st.st_mtim.tv_nsec)) + "-" +
           std::to_string(static_cast<long long>(st.st_size));
}

bool File::createDir(const std::string& path, MessageLog* log)
{
    if (!mayCreateAnew(path, log))
        return false;
    return makeFolders(path, log);
}

bool File::ensureDir(const std::string& path, MessageLog* log)
{
    // An existing folder is accepted before its name is tested, so one whose name holds a
    // backslash can be used although it could not be made here.
    if (isDirectory(path))
        return true;
    return mayCreate(path, log) && makeFolders(path, log);
}

bool File::createParentDir(const std::string& path, MessageLog* log)
{
    const std::string parent = parentPath(path);
    if (parent.empty()) {
        reportError(log, "\"" + path + "\" lies in no folder");
        return false;
    }
    // This is createDir and not ensureDir, so a parent folder that is there already gives false
    // and a line in the log.
    return createDir(parent, log);
}

bool File::createFile(const std::string& path, MessageLog* log)
{
    if (!mayCreateAnew(path, log))
        return false;
    // Parent folders are made only once the path itself has passed, so a refused name leaves no
    // new folders behind.
    if (!ensureParentFolders(path, log))
        return false;
    // O_EXCL: the name is ours only if nobody made it since the test above.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        reportError(log, "\"" + path + "\" cannot be created: " + std::strerror(errno));
        return false;
    }
    ::close(fd);
    return true;
}

bool File::removeFile(const std::string& path)
{
    if (!exists(path))
        return false;
    std::error_code ec;
    // For a link this removes the link and not its target. An empty folder is removed as well,
    // while one with entries makes the call fail.
    const bool removed = fs::remove(path, ec);
    return removed && !ec;
}

bool File::readFile(const std::string& path, std::string& text)
{
    // Gathered aside and swapped in after the last piece, because a read can break off when part
    // of the content has already arrived.
    std::string content;
    LineEndFolder folder;
    const bool ok = readChunks(path, kChunkSize, [&](const char* data, std::size_t size) {
        folder.feed(data, size, content);
        return true;
    });
    if (!ok)
        return false;
    folder.finish(content);
    text.swap(content);
    return true;
}

bool File::writeFile(const std::string& path, const std::string& text)
{
    return mayCreate(path) && ensureParentFolders(path) && AtomicFile::replace(path, text);
}

bool File::copyFile(const std::string& source, const std::string& target)
{
    if (!isFile(source) || !mayCreate(target) || isDirectory(target) || !ensureParentFolders(target))
        return false;
    AtomicFile out(target);
    if (!out.isOpen())
        return false;
    mode_t mode = 0;
    // The bytes go over raw, without the line end folding of readFile, and the mode comes from the
    // same descriptor as the bytes.
    const bool read = readChunks(
        source, kChunkSize, [&](const char* data, std::size_t size) { return out.write(data, size); }, &mode);
    if (!read)
        return false;
    // Only the nine permission bits are carried over; set-user, set-group and sticky bits are
    // dropped, so 04755 becomes 0755.
    out.setMode(mode & 0777);
    return out.commit();
}

bool File::copyFileToFolder(const std::string& source, const std::string& folder)
{
    if (!isFile(source) || folder.empty())
        return false;
    // A file standing where the folder should be is someone's data, not a place to copy onto.
    if (exists(folder) ? !isDirectory(folder) : !createDir(folder))
        return false;
    return copyFile(source, (fs::path(folder) / getFileName(source)).string());
}

std::string File::getFileName(const std::string& path)
{
    // A path that ends in "/" has an empty file name: "a/b/" gives the empty text, not "b".
    return fs::path(path).filename().string();
}

namespace {

// The position of the dot that starts the file name's extension; npos when there is none. A name that
// starts with its only dot (".abc") is all extension: the file is known by that extension alone.
std::size_t extensionDot(const std::string& name)
{
    // Without this test ".." would fall apart into the stem "." and the extension ".".
    if (name == "." || name == "..")
        return std::string::npos;
    return name.rfind('.');
}

} // namespace

std::string File::getFileStem(const std::string& path)
{
    const std::string name = getFileName(path);
    const std::size_t dot = extensionDot(name);
    // Only the last dot splits the name, so "a/b.tar.gz" has the stem "b.tar" and the extension
    // ".gz".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string File::getExtension(const std::string& path)
{
    const std::string name = getFileName(path);
    const std::size_t dot = extensionDot(name);
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string File::parentPath(const std::string& path)
{
    // "a/b" gives "a", "a/b/" gives "a/b", a bare "a" gives the empty text, and the root is its
    // own parent.
    return fs::path(path).parent_path().string();
}

std::string File::getPath(const std::string& path)
{
    return fs::path(path).string();
}

std::string File::stripExtension(const std::string& path)
{
    // When the file name has no dot, a dot in a folder name is found instead: "a.d/b" gives "a".
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool File::isAbsolute(const std::string& path)
{
    return fs::path(path).is_absolute();
}

bool File::isRelative(const std::string& path)
{
    return !isAbsolute(path);
}

std::string File::absolutePath(const std::string& folder, const std::string& name)
{
    std::error_code ec;
    const fs::path base = folder.empty() ? fs::current_path(ec) : fs::absolute(folder, ec);
    if (ec)
        return std::string();
    // An absolute name replaces the base altogether: folder "/a" with name "/b" gives "/b". Parts
    // like ".." stay in the result as they are.
    return name.empty() ? base.string() : (base / name).string();
}

std::string File::relativePath(const std::string& path, const std::string& base)
{
    std::error_code ec;
    // The normal form is worked out on the text alone: "x/.." is cancelled without a look at the
    // disk, so links are not resolved and the paths need not exist.
    const fs::path p = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return std::string();
    const fs::path b = fs::absolute(base, ec).lexically_normal();
    if (ec)
        return std::string();
    if (p.root_path() != b.root_path())
        return p.string();

    // Splits a path below its root into names. A trailing "/" yields an empty last part, which is
    // dropped so that "/a/b/" and "/a/b" compare alike.
    auto elements = [](const fs::path& full) {
        std::vector<std::string> parts;
        for (const fs::path& part : full.relative_path())
            if (!part.empty() && part != ".")
                parts.push_back(part.string());
        return parts;
    };
    const std::vector<std::string> pe = elements(p);
    const std::vector<std::string> be = elements(b);

    std::size_t i = 0;
    // Skips the names both paths share. For "/a/b/c.jpg" against the base "/a/d/e.xmp" one name is
    // shared; the base has one folder left above its file name, which gives one "..", and the
    // result is "../b/c.jpg". Two equal paths give the empty text.
    while (i < pe.size() && i < be.size() && pe[i] == be[i])
        ++i;
    std::vector<std::string> result;
    // The base's last element is its file name, which does not count as a folder to climb out of.
    if (i < be.size())
        for (std::size_t j = i + 1; j < be.size(); ++j)
            result.emplace_back("..");
    result.insert(result.end(), pe.begin() + static_cast<std::ptrdiff_t>(i), pe.end());

    std::string text;
    for (const std::string& part : result) {
        if (!text.empty())
            text.push_back('/');
        text += part;
    }
    return text;
}

std::string File::replacePathSeparators(const std::string& path, const std::string& replacement)
{
    // The answer names a file inside a cache folder; a "/" left in it would let the source path decide
    // where that file lands.
    if (replacement.find('/') != std::string::npos)
        return std::string();
    std::string text = path;
    for (char c : {'\\', ':', '.', '/'})
        replaceAll(text, c, replacement);
    // A replacement made of dots can still produce these names: with "." the path "/" turns into
    // "." and "//" into "..".
    if (text == "." || text == "..")
        return std::string();
    return text;
}

std::string File::toSystemPath(const std::string& path)
{
    // With its slashes turned, "\\host\a" would become "//host/a", an absolute path that could
    // name a local file.
    if (isForeignPath(path))
        return path;
    std::string text = path;
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}

std::string File::uniqueFileName(const std::string& base, const std::string& extension, int firstNumber,
                                 bool create, MessageLog* log)
{
    // Held for the whole search, so threads of this process take their turns. Without create
    // nothing marks the answer as taken, and a later caller can get the same name until a file is
    // made there.
    std::lock_guard<std::mutex> lock(uniqueNameMutex());
    std::string candidate = base + extension;
    // Wider than int so that the count can pass INT_MAX: that number is still tried, and the test
    // below then ends the search without an overflow. With "a.jpg" and "a_1.jpg" taken and a first
    // number of 1, the answer is "a_2.jpg".
    long long number = firstNumber;
    for (;;) {
        if (!exists(candidate)) {
            // The reason is kept apart at first, since a name lost to another process only leads
            // to the next number and should leave nothing in the caller's log.
            MessageLog why;
            if (!create || createFile(candidate, &why))
                return candidate;
            // Another process may have taken the name since the test; any other refusal is final.
            if (!exists(candidate)) {
                if (log)
                    log->append(why);
                return std::string();
            }
        }
        if (number > INT_MAX) {
            reportError(log, "every name \"" + base + "_N" + extension + "\" is taken");
            return std::string();
        }
        candidate = base + "_" + std::to_string(number) + extension;
        ++number;
    }
}

std::string File::uniqueFileName(const std::string& path, int firstNumber, bool create, MessageLog* log)
{
    const std::string name = getFileName(path);
    if (name.empty() || name == "." || name == "..") {
        reportError(log, "\"" + path + "\" names no file");
        return std::string();
    }
    std::string parent = parentPath(path);
    // The parent comes without its closing "/", except for the root, which is nothing but that.
    if (!parent.empty() && parent.back() != '/')
        parent.push_back('/');
    // The other overload takes the lock; the mutex is not recursive, so it must not be held here.
    // "/a/b.jpg" is passed as "/a/b" and ".jpg", while "/a/.abc" is passed as "/a/" and ".abc" and
    // so may become "/a/_1.abc".
    return uniqueFileName(parent + getFileStem(path), getExtension(path), firstNumber, create, log);
}

bool File::getFilesByTime(const std::string& folder, FilesByTime& files, bool fullPaths,
                          const std::string& pattern)
{
    std::vector<ListedFile> found;
    if (!listFolder(folder, pattern, found))
        return false;
    for (ListedFile& f : found) {
        // Read before the next line may move the path away. A file that vanished since the listing
        // stays in the result with the time 0.
        const std::int64_t time = modificationTime(f.fullPath);
        files.emplace(time, fullPaths ? std::move(f.fullPath) : std::move(f.name));
    }
    return true;
}

bool File::getFilesByName(const std::string& folder, FilesByName& files, bool fullPaths,
                          const std::string& pattern)
{
    std::vector<ListedFile> found;
    if (!listFolder(folder, pattern, found))
        return false;
    for (ListedFile& f : found) {
        // Copied before the name is moved into the key, because without full paths key and value
        // are the same text.
        std::string value = fullPaths ? f.fullPath : f.name;
        files.emplace(std::move(f.name), std::move(value));
    }
    return true;
}

std::size_t File::getFileCount(const std::string& folder, const std::string& pattern)
{
    std::vector<ListedFile> found;
    // A missing folder or an invalid pattern also counts as 0 files.
    return listFolder(folder, pattern, found) ? found.size() : 0;
}

std::string File::urlEncode(const std::string& text)
{
    std::string out;
    // Three characters per byte is the longest the result can get.
    out.reserve(text.size() * 3);
    // Unsigned, so that a byte above 127 does not become a negative index into the digits. Bytes
    // are encoded, not characters: "é" in UTF-8 gives "%C3%A9". A "/" becomes "%2F", so this fits
    // one part of an address and not a whole one.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kUpperHex[c >> 4]);
            out.push_back(kUpperHex[c & 0x0f]);
        }
    }
    return out;
}

void File::stringToHex(const std::string& text, std::string& hex)
{
    // Adds to what the text holds already: "Az" appends "417A".
    hex.reserve(hex.size() + text.size() * 2);
    for (unsigned char c : text) {
        hex.push_back(kUpperHex[c >> 4]);
        hex.push_back(kUpperHex[c & 0x0f]);
    }
}

void File::hexToString(const std::string& hex, std::string& text)
{
    text.reserve(text.size() + (hex.size() + 1) / 2);
    // Each pair gives one byte, even when it is cut short: "417" gives the bytes 0x41 and 0x07,
    // "4G" gives 0x04 and "G4" gives 0x00.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (std::size_t j = i; j < i + 2 && j < hex.size(); ++j) {
            const int digit = hexDigitValue(hex[j]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        text.push_back(static_cast<char>(value));
    }
}

bool File::readBinFileToHex(const std::string& path, std::string& hex)
{
    // Collected apart, so that a failed read adds nothing to the caller's text.
    std::string out;
    const bool ok = readChunks(path, 8192, [&](const char* data, std::size_t size) {
        stringToHex(std::string(data, size), out);
        return true;
    });
    if (ok)
        hex += out;
    return ok;
}

bool File::writeHexToBinFile(const std::string& path, const std::string& hex)
{
    std::string bytes;
    hexToString(hex, bytes);
    return mayCreate(path) && ensureParentFolders(path) && AtomicFile::replace(path, bytes);
}

bool File::computeFileChecksum(const std::string& path, std::string& nameDigest, std::string& contentDigest)
{
    // The content is digested as readFile would give it, but piece by piece: the files are photographs
    // and camera raws, and holding one whole in memory for a digest would be wasteful.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        return false;
    LineEndFolder folder;
    std::string piece;
    const bool read = readChunks(path, kChunkSize, [&](const char* data, std::size_t size) {
        piece.clear();
        folder.feed(data, size, piece);
        // A false from here ends the read, so a digest failure and a read failure arrive as one
        // result.
        return EVP_DigestUpdate(ctx.get(), piece.data(), piece.size()) == 1;
    });
    if (!read)
        return false;
    piece.clear();
    // A CR at the very end of the file is still held back; left out, the digest would differ from
    // that of the text readFile gives.
    folder.finish(piece);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestUpdate(ctx.get(), piece.data(), piece.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return false;
    // Both answers are set only now, after the content digest is complete, so the failures above
    // leave them untouched. The folder plays no part in the name digest: copies with one name in
    // two folders share it.
    nameDigest = Cryptography::Algorithms::md5(getFileName(path));
    contentDigest = Cryptography::Algorithms::digest_to_hex_string(digest, length);
    return true;
}

std::string Environment::getEnv(const std::string& name)
{
    // No variable can have an empty name or one with "=", which separates name and value in the
    // environment.
    if (name.empty() || name.find('=') != std::string::npos)
        return std::string();
    const char* value = std::getenv(name.c_str());
    // Copied at once, since the pointer leads into the environment, which a later change may
    // overwrite.
    return value ? std::string(value) : std::string();
}

std::string Environment::getEnvDir(const std::string& name, bool create)
{
    std::string dir = getEnv(name);
    if (dir.empty() || dir.front() != '/')
        return std::string();
    if (dir.back() != '/')
        dir.push_back('/');
    // A folder that cannot be made is not reported: its text is returned either way, and a caller
    // that needs the folder has to test for it.
    if (create && !File::exists(dir) && mayCreate(dir)) {
        std::error_code ec;
        fs::create_directories(dir, ec);
    }
    return dir;
}

} // namespace NCore
