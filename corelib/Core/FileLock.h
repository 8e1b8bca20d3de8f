#pragma once

#include <string>

namespace NCore {

// An advisory lock that running copies of the program take on a lock file, so that one of them at a time
// owns a file they share (an autosave file while its project is open, a user file while it is re-read and
// written). The lock is the system's: it ends with the process that holds it, also when that one is
// killed, so a lock file left behind locks nothing. Two FileLock objects exclude each other also within
// one process.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the file at path (made when missing) without waiting: false at once when another
    // holds it or the file cannot be made. A lock held before is given up first.
    [[nodiscard]] bool tryLock(const std::string& path);
    // The same, waiting up to the time for another holder to give it up.
    [[nodiscard]] bool lock(const std::string& path, int timeoutMs);
    // Gives the lock up; with removeFile the lock file goes too (while still held, so that no one takes a
    // lock on a file that is about to go).
    void unlock(bool removeFile);

    bool isLocked() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

    // Whether someone holds the lock of the file at path now; false when there is no such file.
    static bool isHeld(const std::string& path);

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace NCore
