#include "Media/ShortPath.h"

#include <sys/stat.h>

namespace NMedia {

std::string toShortPath(const std::string& path)
{
    struct stat status
    {
    };
    // A name with a zero byte in it names no file: the system would see only the part before it.
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &status) != 0)
        return std::string();
    return path;
}

} // namespace NMedia
