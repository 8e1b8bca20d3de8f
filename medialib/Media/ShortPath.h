#pragma once

#include <string>

namespace NMedia {

// The path under which the narrow-character file functions of the image libraries open a file. Paths are
// UTF-8 and passed to the file system as they are, so this is the path itself; the empty text when nothing
// exists there, on which every reader fails.
std::string toShortPath(const std::string& path);

} // namespace NMedia
