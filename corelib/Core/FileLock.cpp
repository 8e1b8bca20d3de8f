#include "Core/FileLock.h"

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NCore {

FileLock::~FileLock()
{
    unlock(false);
}

bool FileLock::tryLock(const std::string& path)
{
    unlock(false);
    if (path.empty())
        return false;
    // A holder that removes the file as it unlocks may do so between the open and the lock: the lock is
    // good only on the file that still stands at the path.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        struct stat held
        {
        };
        struct stat standing
        {
        };
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &standing) == 0 &&
            held.st_dev == standing.st_dev && held.st_ino == standing.st_ino) {
            m_fd = fd;
            m_path = path;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool FileLock::lock(const std::string& path, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (tryLock(path))
            return true;
        // A file that cannot be made is no lock that someone holds: waiting would not help.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return false;
        ::close(fd);
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void FileLock::unlock(bool removeFile)
{
    if (m_fd < 0)
        return;
    if (removeFile)
        (void)::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool FileLock::isHeld(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace NCore
