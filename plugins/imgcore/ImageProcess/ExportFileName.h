#pragma once

#include <string>

namespace NImage {

// The pieces of an exported file's path that come from outside (document and media names read from a
// project, a custom text, a format): each is made one plain file name, so that the path never leaves the
// chosen folder.
class ExportFileName
{
public:
    // The text as one file name: "/", "\", NUL and the other control characters become "_", and so does a
    // leading ".", so that neither "..", "." nor a hidden name can come out. Empty stays empty.
    static std::string safeComponent(const std::string& text);
    // Whether the extension is "." followed by letters and digits only.
    static bool isPlainExtension(const std::string& extension);
    // Whether the path, taken lexically, lies below the folder.
    static bool isInside(const std::string& folder, const std::string& path);

    ExportFileName() = delete;
};

} // namespace NImage
