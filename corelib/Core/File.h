#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace NCore {

class MessageLog;

// File and path functions over the file system. Paths are UTF-8 texts with "/" separators. No function
// throws: a failure of the file system or of a name pattern is answered with false, 0 or the empty text.
//
// A path in a Windows drive or network form ("C:\...", "\\host\...") names nothing on this machine: queries
// report it missing, and nothing here creates a file or folder whose name holds "\". Stored relative paths
// with backslashes become usable through toSystemPath.
class File
{
public:
    using FilesByTime = std::multimap<std::int64_t, std::string>;
    using FilesByName = std::multimap<std::string, std::string>;

    // Any kind of entry, a dangling symbolic link included.
    static bool exists(const std::string& path);
    static bool isFile(const std::string& path);
    static bool isDirectory(const std::string& path);
    // Whether the two paths name one entry: the same text, or, through links and other spellings of the
    // same folders, one file of the file system. False for two texts of which one names nothing.
    static bool isSameFile(const std::string& first, const std::string& second);
    static std::int64_t fileSize(const std::string& path);
    // Seconds since 1970; 0 when nothing is there.
    static std::int64_t modificationTime(const std::string& path);
    // The time of the last change, to the nanosecond, and the size of a regular file, as one text that
    // changes whenever the file is written again; empty for anything that is no regular file.
    static std::string contentStamp(const std::string& path);

    // False, changing nothing, when anything already exists at the path. Why a folder or file could not be
    // made goes to the log, as the system tells it ("Permission denied", "File name too long").
    static bool createDir(const std::string& path, MessageLog* log = nullptr);
    // True once a folder is at the path, with the folders above it made as needed: one that another thread
    // or program made meanwhile counts as well, so that workers which write into one folder may all make it.
    // False, with the reason in the log, when something else is there or the folder cannot be made.
    static bool ensureDir(const std::string& path, MessageLog* log = nullptr);
    static bool createParentDir(const std::string& path, MessageLog* log = nullptr);
    static bool createFile(const std::string& path, MessageLog* log = nullptr);
    static bool removeFile(const std::string& path);

    // CR LF line ends come back as LF. On failure the text is left as it was.
    static bool readFile(const std::string& path, std::string& text);
    // Creates the parent folders; the old content stays whole unless the new one was written completely.
    static bool writeFile(const std::string& path, const std::string& text);
    static bool copyFile(const std::string& source, const std::string& target);
    // Copies into the folder under the source's file name, creating the folder when missing. False when
    // something other than a folder is at the folder path.
    static bool copyFileToFolder(const std::string& source, const std::string& folder);

    static std::string getFileName(const std::string& path);
    // The file name up to its last dot; the whole name when it has none or is "." or "..".
    static std::string getFileStem(const std::string& path);
    // The file name from its last dot on, dot included, so ".abc" is all extension and its stem is empty;
    // empty when the name has no dot or is "." or "..".
    static std::string getExtension(const std::string& path);
    static std::string parentPath(const std::string& path);
    static std::string getPath(const std::string& path);
    // Everything before the last "." anywhere in the text, folders included.
    static std::string stripExtension(const std::string& path);
    static bool isAbsolute(const std::string& path);
    static bool isRelative(const std::string& path);
    static std::string absolutePath(const std::string& folder, const std::string& name);
    // The path relative to the folder holding the base file; the absolute path when they share no root.
    static std::string relativePath(const std::string& path, const std::string& base);
    // Flattens a path into one file name: "\", ":", "." and "/" become the replacement. The result never
    // holds "/" and is never "." or ".."; a replacement that holds "/" gives the empty text.
    static std::string replacePathSeparators(const std::string& path, const std::string& replacement);
    // A stored path made usable here: backslashes become "/", except in a drive or network form, whose
    // text is kept as it was (and names a missing file).
    static std::string toSystemPath(const std::string& path);
    // True for a drive-letter ("C:...") or network ("\\host...") form.
    static bool isForeignPath(const std::string& path);

    // base + extension, else base_N + extension for N = firstNumber, firstNumber + 1, ... until the name is
    // free. With create set the file is made empty before the answer, so no other caller gets the same
    // name; the empty text when that is impossible, and why in the log.
    static std::string uniqueFileName(const std::string& base, const std::string& extension, int firstNumber,
                                      bool create, MessageLog* log = nullptr);
    // The same for a path: the name is found in the path's own folder.
    static std::string uniqueFileName(const std::string& path, int firstNumber, bool create,
                                      MessageLog* log = nullptr);

    // Regular files directly in the folder whose name matches the whole pattern (a case-insensitive POSIX
    // basic expression; empty matches all). False, with the map unchanged, for a missing folder or an
    // invalid pattern. New entries go after existing equal keys.
    static bool getFilesByTime(const std::string& folder, FilesByTime& files, bool fullPaths,
                               const std::string& pattern);
    static bool getFilesByName(const std::string& folder, FilesByName& files, bool fullPaths,
                               const std::string& pattern);
    static std::size_t getFileCount(const std::string& folder, const std::string& pattern);

    // Keeps ASCII letters, digits and "-"; every other byte becomes %XX.
    static std::string urlEncode(const std::string& text);
    static void stringToHex(const std::string& text, std::string& hex);
    // Two characters per byte; only "0"-"9" and "A"-"F" are digits, and any other character ends its pair.
    static void hexToString(const std::string& hex, std::string& text);
    static bool readBinFileToHex(const std::string& path, std::string& hex);
    static bool writeHexToBinFile(const std::string& path, const std::string& hex);
    // MD5 texts of the file name and of the content as readFile gives it.
    static bool computeFileChecksum(const std::string& path, std::string& nameDigest,
                                    std::string& contentDigest);

    // Web files over HTTP(S). The timeout, in milliseconds, bounds both the connection and the whole
    // transfer (0 or less: 30 s). Only a 2xx answer counts, bodies are capped at 64 MiB, and addresses
    // longer than 4095 bytes or of other schemes are refused.
    static bool httpFileExists(const std::string& url, int timeoutMs);
    // The body goes to the target only when it arrived whole; the target's folder must exist.
    static bool readHttpFile(const std::string& url, const std::string& target, int timeoutMs);
    // The body into memory; the text is left as it was on failure.
    static bool readHttpText(const std::string& url, std::string& text, int timeoutMs);
    // As above with a tighter cap on the body, for answers known to be small (0 or less: the usual cap).
    static bool readHttpText(const std::string& url, std::string& text, int timeoutMs, std::int64_t maxBytes);

    static constexpr std::size_t kMaxUrlLength = 4095;
    static constexpr std::int64_t kMaxHttpBodySize = std::int64_t(64) << 20;

    File() = delete;
};

class Environment
{
public:
    // The empty text when the variable is not set.
    static std::string getEnv(const std::string& name);
    // The variable's folder ending in "/", created with its parents when asked and missing. A relative
    // value counts as not set: it would name a folder below wherever the program happens to run.
    static std::string getEnvDir(const std::string& name, bool create);

    Environment() = delete;
};

} // namespace NCore
