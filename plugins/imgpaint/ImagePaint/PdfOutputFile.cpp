/*
 * Prepares a temporary file beside the target and later renames it over the target, so a reader
 * meets either the old content or the complete new one. The caller fills the file between create()
 * and commit(); without a commit, the destructor removes it.
 */
#include "ImagePaint/PdfOutputFile.h"

#include "Core/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

namespace NProcess {

PdfOutputFile::PdfOutputFile(const std::string& target) : m_target(target)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Renaming onto a link would replace the link itself, so the target becomes the file it leads
    // to.
    if (fs::is_symlink(fs::path(m_target), error))
        m_target = fs::weakly_canonical(fs::path(m_target), error).string();
}

PdfOutputFile::~PdfOutputFile()
{
    discard();
}

bool PdfOutputFile::create()
{
    struct stat existing = {};
    const bool replaces = ::stat(m_target.c_str(), &existing) == 0;
    // A folder or device is refused, as the rename is meant to replace plain files.
    if (replaces && !S_ISREG(existing.st_mode))
        return false;
    const std::string folder = NCore::File::parentPath(m_target);
    // Same folder as the target, because rename() can't cross file systems.
    const std::string prefix =
        (folder.empty() ? std::string() : folder + "/") + "." + NCore::File::getFileName(m_target) + ".";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 64; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        const std::string name = prefix + suffix + ".pdf";
        // O_EXCL fails on a name already taken, which leads to another random suffix; other errors
        // end the attempt at once.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        // The replaced file's mode is carried over, and fchmod() is not cut by the umask as the
        // mode in open() is.
        if (replaces)
            (void)::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        m_temp = name;
        return true;
    }
    return false;
}

bool PdfOutputFile::commit()
{
    // A failed rename keeps the temporary name, so discard() can still remove the file.
    if (m_temp.empty() || std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return false;
    m_temp.clear();
    return true;
}

void PdfOutputFile::discard()
{
    if (!m_temp.empty())
        (void)std::remove(m_temp.c_str());
    m_temp.clear();
}

} // namespace NProcess
