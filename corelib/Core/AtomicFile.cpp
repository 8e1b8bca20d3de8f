#include "Core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

namespace NCore {

namespace fs = std::filesystem;

namespace {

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

} // namespace

AtomicFile::AtomicFile(const std::string& target)
{
    if (target.empty())
        return;
    std::error_code ec;
    fs::path real(target);
    // Writing through a link keeps the link and replaces the file it names.
    if (fs::is_symlink(fs::symlink_status(real, ec))) {
        real = fs::weakly_canonical(real, ec);
        if (ec)
            return;
    }
    struct stat existing
    {
    };
    const bool exists = ::stat(real.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return;
    if (real.filename().empty())
        return;

    const fs::path folder = real.parent_path();
    // Keep the temporary name within the 255-byte limit of a file name.
    std::string stem = real.filename().string().substr(0, 200);
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        const fs::path temp = folder / ("." + stem + ".tmp-" + randomSuffix());
        m_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temp = temp.string();
        else if (errno != EEXIST)
            return;
    }
    if (m_fd < 0)
        return;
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
            m_failed = true;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0 || m_failed) {
        discard();
        return false;
    }
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
        return false;
    }
    m_temp.clear();
    syncFolder(fs::path(m_target).parent_path().string());
    return true;
}

void AtomicFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool AtomicFile::replace(const std::string& target, const std::string& content)
{
    AtomicFile file(target);
    return file.isOpen() && file.write(content) && file.commit();
}

} // namespace NCore
