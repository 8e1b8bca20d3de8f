#pragma once

#include <cstddef>
#include <string>

namespace NCore {

// Replaces a file only when the whole new content has been written: the bytes go to a temporary file in the
// target's own folder (so the final rename never crosses file systems), which is flushed to disk and renamed
// over the target by commit(). Destroying an uncommitted AtomicFile removes the temporary file and leaves
// the target as it was. The target's folder is never created here; a target that is a symbolic link
// stays one, and the file it names is written (created when the link dangles).
//
// The temporary file has no name while it is written where the file system allows (O_TMPFILE), so a
// process killed in the middle leaves nothing; it is named only for the moment between linking it and
// renaming it over the target. Whatever a killed save left under such a name is removed by the next save
// of the same target.
class AtomicFile
{
public:
    explicit AtomicFile(const std::string& target);
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary file could not be made: missing or unwritable folder, or a target that is
    // something other than a regular file.
    bool isOpen() const { return m_fd >= 0; }
    // Why the temporary file could not be made, written or put in place: the system's error number of
    // the step that failed, 0 while none did.
    int error() const { return m_error; }

    // Permission bits of the new file; by default those of the file it replaces, else 0666 less the umask.
    bool setMode(unsigned mode);

    bool write(const void* data, std::size_t size);
    // The temporary file itself, for writers that seek back over what they wrote (a TIFF directory). It stays
    // owned by this object: a writer works on a duplicate of it.
    int descriptor() const { return m_fd; }
    bool write(const std::string& data) { return write(data.data(), data.size()); }
    // Records that a write through the descriptor failed for the system's reason (EIO when it gave none),
    // as a failed write() does: commit then discards.
    void failedWith(int error);
    // Records bytes a writer wrote through the descriptor, as write() records its own: every few megabytes
    // the system is asked to start putting them on the disk, so that the flush in commit() waits for the
    // last of them only, not for the whole file written in memory.
    void wrote(std::size_t bytes);

    // Flushes, renames over the target and answers whether the target now holds what was written. After a
    // failed write() it discards and answers false.
    bool commit();
    void discard();

    // Writes a whole content in one go.
    static bool replace(const std::string& target, const std::string& content);

private:
    std::string m_target;
    // The temporary names are this prefix and a random suffix.
    std::string m_prefix;
    std::string m_temp;
    int m_fd = -1;
    bool m_unnamed = false;
    bool m_failed = false;
    int m_error = 0;
    // Written since the disk was last asked to start writing.
    std::size_t m_unsent = 0;
};

} // namespace NCore
