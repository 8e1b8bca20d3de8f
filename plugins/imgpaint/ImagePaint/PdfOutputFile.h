#pragma once

#include <string>

namespace NProcess {

// A PDF file while it is written: a temporary file beside the target, renamed over it only once the whole
// document is in it, and removed when it never was, so that the target is either the whole new file or
// the file that was there before. A link stays a link: the file it names is the one replaced.
class PdfOutputFile
{
public:
    explicit PdfOutputFile(const std::string& target);
    ~PdfOutputFile();
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

    // Makes the temporary file, with the permissions of the file it replaces, or those the user's mask
    // gives a new file; false when the target's folder takes no file or the target is no regular file.
    bool create();
    const std::string& temporaryPath() const { return m_temp; }
    // Puts the temporary file in the target's place; false, and the target as it was, when it cannot.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

private:
    std::string m_target;
    std::string m_temp;
};

} // namespace NProcess
