/*
 * Plain string and path work that never touches the disk: one function rewrites text, the others
 * only answer yes or no.
 */
#include "ImageProcess/ExportFileName.h"

#include <filesystem>

namespace NImage {

std::string ExportFileName::safeComponent(const std::string& text)
{
    std::string name = text;
    for (char& c : name) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative, count as below 0x20 and
        // be replaced.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    if (!name.empty() && name.front() == '.')
        name.front() = '_';
    return name;
}

bool ExportFileName::isPlainExtension(const std::string& extension)
{
    if (extension.size() < 2 || extension.front() != '.')
        return false;
    for (std::size_t i = 1; i < extension.size(); ++i) {
        const char c = extension[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool ExportFileName::isInside(const std::string& folder, const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::path(folder).lexically_normal();
    const fs::path target = fs::path(path).lexically_normal();
    // Compares whole path elements, not text: against "/out", "/out2/a" gives "../out2/a" and
    // "/out" itself gives ".", both refused; mixing absolute and relative gives empty.
    const fs::path relative = target.lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

} // namespace NImage
