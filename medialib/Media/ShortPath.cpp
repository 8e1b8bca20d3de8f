#include "Media/ShortPath.h"

#include <sys/stat.h>

namespace NMedia {

std::string toShortPath(const std::string& path)
{
    struct stat status
    {
    };
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::string();
    return path;
}

} // namespace NMedia
