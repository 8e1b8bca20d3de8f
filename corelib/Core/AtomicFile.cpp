#include "Core/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace NCore {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t SuffixLength = 16;

std::string randomSuffix()
{
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string text;
    for (int i = 0; i < 2; ++i) {
        unsigned value = device();
        for (int j = 0; j < 8; ++j, value >>= 4)
            text.push_back(digits[value & 0x0f]);
    }
    return text;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file that a path names: a symbolic link is followed to the end of its chain, also when that end
// does not exist yet, so that a save through a dangling link creates the file the link names. On failure
// the error is the system's reason (a name too long, a folder that may not be read), else a loop.
bool resolveTarget(const fs::path& path, fs::path& out, int& error)
{
    fs::path current = path;
    error = ELOOP;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        const auto status = fs::symlink_status(current, ec);
        if (!fs::is_symlink(status)) {
            if (ec && status.type() != fs::file_type::not_found) {
                error = ec.value();
                return false;
            }
            out = current;
            return true;
        }
        const fs::path next = fs::read_symlink(current, ec);
        if (ec || next.empty()) {
            error = ec ? ec.value() : ELOOP;
            return false;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return false;
}

bool isHexSuffix(const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// A temporary file is named only for the moment between linking and renaming it (or, where the file
// system makes no unnamed files, while it is written), and its writer holds a lock on it whenever it has a
// name. A name that can be locked is therefore what a save that was killed left behind.
void removeStaleTemporaries(const fs::path& folder, const std::string& prefix)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::size_t length = std::strlen(entry->d_name);
        if (length != prefix.size() + SuffixLength ||
            prefix.compare(0, prefix.size(), entry->d_name, prefix.size()) != 0 ||
            !isHexSuffix(entry->d_name + prefix.size(), SuffixLength))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info
        {
        };
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Unnamed files are linked into place through their descriptor's entry under /proc.
std::string descriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

AtomicFile::AtomicFile(const std::string& target)
{
    m_error = EINVAL;
    if (target.empty())
        return;
    fs::path real;
    // Writing through a link keeps the link and replaces (or creates) the file it names.
    if (!resolveTarget(fs::path(target), real, m_error))
        return;
    struct stat existing
    {
    };
    const bool exists = ::stat(real.c_str(), &existing) == 0;
    m_error = EISDIR;
    if (exists && !S_ISREG(existing.st_mode)) {
        if (!S_ISDIR(existing.st_mode))
            m_error = EINVAL;
        return;
    }
    if (real.filename().empty())
        return;

    const fs::path folder = real.parent_path();
    const std::string folderText = folder.empty() ? std::string(".") : folder.string();
    // Keep the temporary name within the 255-byte limit of a file name.
    m_prefix = (folder / ("." + real.filename().string().substr(0, 200) + ".tmp-")).string();
    removeStaleTemporaries(folder, fs::path(m_prefix).filename().string());

    // An unnamed file leaves nothing behind when the process is killed before commit. It is open for reading
    // too: a writer that links parts of its file together (the directories of a TIFF file) reads back what it
    // wrote.
    if (::access("/proc/self/fd", X_OK) == 0) {
        m_fd = ::open(folderText.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_error = errno;
            return;
        }
    }
    if (m_fd >= 0) {
        m_unnamed = true;
    } else {
        m_error = EEXIST;
        for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
            const std::string temp = m_prefix + randomSuffix();
            const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno != EEXIST) {
                    m_error = errno;
                    return;
                }
                continue;
            }
            // Until it is locked, another save of the target may take the new name for a stale one and remove
            // it; a name whose lock that save holds, or that is gone or no longer this file, is given up for
            // another. Where the file system has no locks, nobody removes a name as stale.
            const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            struct stat own
            {
            };
            struct stat named
            {
            };
            if (!taken && ::fstat(fd, &own) == 0 && ::stat(temp.c_str(), &named) == 0 &&
                own.st_dev == named.st_dev && own.st_ino == named.st_ino) {
                m_fd = fd;
                m_temp = temp;
            } else {
                ::close(fd);
            }
        }
        if (m_fd < 0)
            return;
    }
    m_error = 0;
    if (m_unnamed)
        ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (exists)
        ::fchmod(m_fd, existing.st_mode & 07777);
    m_target = real.string();
}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::setMode(unsigned mode)
{
    return m_fd >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode & 07777)) == 0;
}

bool AtomicFile::write(const void* data, std::size_t size)
{
    if (m_fd < 0 || m_failed)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            m_failed = true;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        wrote(static_cast<std::size_t>(n));
    }
    return true;
}

void AtomicFile::wrote(std::size_t bytes)
{
    // An export of a large picture writes as it composes; left to the system, its pages would reach the
    // disk only when commit() flushes them, a pause as long as the disk takes for the whole file.
    constexpr std::size_t Batch = std::size_t(2) << 20;
    m_unsent += bytes;
    if (m_fd < 0 || m_unsent < Batch)
        return;
    m_unsent = 0;
    // Only a start: it waits for nothing, and whatever fails shows in the flush of commit().
    (void)::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void AtomicFile::failedWith(int error)
{
    if (m_failed)
        return;
    m_failed = true;
    m_error = error ? error : EIO;
}

bool AtomicFile::commit()
{
    if (m_fd < 0 || m_failed) {
        discard();
        return false;
    }
    bool done = ::fsync(m_fd) == 0;
    if (!done)
        m_error = errno;
    // The unnamed file gets a temporary name first: a link cannot replace an existing file, a rename can.
    for (int attempt = 0; done && m_unnamed && m_temp.empty() && attempt < 16; ++attempt) {
        const std::string temp = m_prefix + randomSuffix();
        if (::linkat(AT_FDCWD, descriptorPath(m_fd).c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            m_temp = temp;
        } else if (errno != EEXIST) {
            m_error = errno;
            done = false;
        }
    }
    if (done && m_temp.empty())
        m_error = EEXIST;
    if (done && !m_temp.empty() && std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        m_error = errno;
    done = done && m_error == 0;
    if (!done && !m_temp.empty())
        ::unlink(m_temp.c_str());
    m_temp.clear();
    // Closed last: the lock keeps the temporary name from being taken for a stale one until it is gone.
    if (::close(m_fd) != 0 && done) {
        m_error = errno;
        done = false;
    }
    m_fd = -1;
    if (done)
        syncFolder(fs::path(m_target).parent_path().string());
    return done;
}

void AtomicFile::discard()
{
    // The name goes while the lock still guards it.
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool AtomicFile::replace(const std::string& target, const std::string& content)
{
    AtomicFile file(target);
    return file.isOpen() && file.write(content) && file.commit();
}

} // namespace NCore
