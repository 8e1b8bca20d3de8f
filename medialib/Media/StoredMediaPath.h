#pragma once

#include <string>

namespace NMedia {

// How a media path is stored in a project and turned back into a path of this system.
//
// A stored path is one of:
//   "$TARNE" + separator + rest        below the product's installation folder
//   "$MYDOCUMENTS" + separator + rest  below the product's documents folder
//   "$PROJECT" + separator + rest      below the folder of the project file
//   anything else                      the path itself
// where the separator after the macro is "/" or "\", and the rest may use either. A macro path never
// leaves the folder it names: a rest that climbs above it with ".." resolves to nothing. A drive-letter or
// network path written on another system keeps its text and names a missing file.
namespace StoredMediaPath {

// The folders the macros stand for, each absolute and ending in "/", or empty when not known; a macro
// whose folder is not known stays in the text unresolved.
struct Folders
{
    std::string install;
    std::string documents;
    std::string project;
};

extern const char* const InstallMacro;   // "$TARNE"
extern const char* const DocumentsMacro; // "$MYDOCUMENTS"
extern const char* const ProjectMacro;   // "$PROJECT"

// The absolute path the stored text stands for; the empty text for an empty text and for a macro path
// whose rest leaves its folder.
std::string resolve(const std::string& stored, const Folders& folders);

// The stored form of an absolute path: the installation and documents folders become their macros and a
// "/" (compared byte for byte at a folder boundary, the longer folder first); other paths stay as they are.
std::string relativize(const std::string& absolute, const Folders& folders);

// Parts of the stored text itself, not of the resolved path. Macro and Windows forms split at "/" and "\",
// plain paths of this system at "/" only (where "\" is an ordinary byte of a file name). Separators at the
// end name no element of their own: "/data/shots/" is the folder "shots" in "/data".
std::string fileName(const std::string& stored);
std::string directory(const std::string& stored);
std::string extension(const std::string& stored);
// The file name without its last extension ("a.b.jpg" gives "a.b", ".jpg" gives "").
std::string stem(const std::string& stored);

} // namespace StoredMediaPath
} // namespace NMedia
