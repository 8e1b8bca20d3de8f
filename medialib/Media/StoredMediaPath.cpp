#include "Media/StoredMediaPath.h"

#include "Core/File.h"

#include <vector>

namespace NMedia {
namespace StoredMediaPath {

const char* const InstallMacro = "$TARNE";
const char* const DocumentsMacro = "$MYDOCUMENTS";
const char* const ProjectMacro = "$PROJECT";

namespace {

bool isStoredSeparator(char c)
{
    return c == '/' || c == '\\';
}

// The length of the macro the text begins with, separator included; 0 when it begins with none.
std::size_t macroLength(const std::string& text, const char* macro)
{
    const std::string token(macro);
    if (text.size() <= token.size() || text.compare(0, token.size(), token) != 0)
        return 0;
    return isStoredSeparator(text[token.size()]) ? token.size() + 1 : 0;
}

bool splitsAtBackslash(const std::string& stored)
{
    return (!stored.empty() && stored[0] == '$') || NCore::File::isForeignPath(stored);
}

// The rest of a macro path below its folder, with "/" separators and "." and empty parts dropped; false
// when a ".." would climb above the folder.
bool containedRest(const std::string& rest, std::string& out)
{
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (parts.empty())
                return false;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char c : rest) {
        if (isStoredSeparator(c)) {
            if (!flush())
                return false;
        } else {
            part += c;
        }
    }
    if (!flush())
        return false;
    out.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '/';
        out += parts[i];
    }
    // A rest that ended in a separator names the folder itself; keep the separator.
    if (!rest.empty() && isStoredSeparator(rest.back()) && !out.empty())
        out += '/';
    return true;
}

std::size_t lastSeparator(const std::string& stored)
{
    return splitsAtBackslash(stored) ? stored.find_last_of("/\\") : stored.find_last_of('/');
}

// Where the name of the last element ends: before the separators the text ends in, so that a folder
// written with a trailing separator is named after itself. A root keeps its separator.
std::size_t elementEnd(const std::string& stored)
{
    const bool both = splitsAtBackslash(stored);
    std::size_t end = stored.size();
    while (end > 1 && (stored[end - 1] == '/' || (both && stored[end - 1] == '\\')))
        --end;
    return end;
}

bool isUsableFolder(const std::string& folder)
{
    return !folder.empty() && folder[0] == '/' && folder.back() == '/';
}

} // namespace

std::string resolve(const std::string& stored, const Folders& folders)
{
    if (stored.empty())
        return std::string();
    const struct
    {
        const char* macro;
        const std::string* folder;
    } macros[] = {{InstallMacro, &folders.install},
                  {DocumentsMacro, &folders.documents},
                  {ProjectMacro, &folders.project}};
    for (const auto& entry : macros) {
        const std::size_t length = macroLength(stored, entry.macro);
        if (!length)
            continue;
        if (!isUsableFolder(*entry.folder))
            return stored;
        std::string rest;
        if (!containedRest(stored.substr(length), rest))
            return std::string();
        return *entry.folder + rest;
    }
    if (NCore::File::isForeignPath(stored) || stored[0] == '/')
        return stored;
    return NCore::File::toSystemPath(stored);
}

std::string relativize(const std::string& absolute, const Folders& folders)
{
    const std::string* candidates[] = {&folders.install, &folders.documents};
    const char* macros[] = {InstallMacro, DocumentsMacro};
    int best = -1;
    for (int i = 0; i < 2; ++i) {
        const std::string& folder = *candidates[i];
        if (!isUsableFolder(folder) || absolute.size() <= folder.size() ||
            absolute.compare(0, folder.size(), folder) != 0)
            continue;
        if (best < 0 || folder.size() > candidates[best]->size())
            best = i;
    }
    if (best < 0)
        return absolute;
    const std::string rest = absolute.substr(candidates[best]->size());
    // A path that only passes through the folder ("folder/../elsewhere") is not below it: as a macro path
    // it would name no file.
    std::string contained;
    if (!containedRest(rest, contained) || contained.empty())
        return absolute;
    return std::string(macros[best]) + "/" + rest;
}

std::string fileName(const std::string& stored)
{
    if (stored.empty())
        return std::string();
    const std::string path = stored.substr(0, elementEnd(stored));
    const std::size_t cut = lastSeparator(path);
    if (cut == std::string::npos)
        return NCore::File::isForeignPath(path) && path.size() >= 2 ? path.substr(2) : path;
    const std::string name = path.substr(cut + 1);
    return name.empty() ? path : name;
}

std::string directory(const std::string& stored)
{
    const std::string path = stored.substr(0, elementEnd(stored));
    const std::size_t cut = lastSeparator(path);
    if (cut == std::string::npos)
        return NCore::File::isForeignPath(path) && path.size() > 2 ? path.substr(0, 2) : std::string();
    std::size_t end = cut;
    // Separators between the folder and the name go; a root separator stays.
    while (end > 0 && isStoredSeparator(path[end - 1]) && (splitsAtBackslash(path) || path[end - 1] == '/'))
        --end;
    if (end == 0)
        return path.substr(0, 1);
    if (end == 2 && path[1] == ':' && NCore::File::isForeignPath(path))
        return path.substr(0, 3);
    return path.substr(0, end);
}

std::string extension(const std::string& stored)
{
    const std::string name = fileName(stored);
    if (name == "." || name == "..")
        return std::string();
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string stem(const std::string& stored)
{
    const std::string name = fileName(stored);
    if (name == "." || name == "..")
        return name;
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace StoredMediaPath
} // namespace NMedia
