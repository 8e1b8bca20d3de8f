#pragma once

#include "Core/MessageLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace NMedia {

// The file formats the compiled-in readers and writers handle. Nothing else is ever read: a file reaches a
// reader only when its extension names the format and its leading bytes agree.
enum class ImageFormat { Unknown, Png, Jpeg, Tiff, Exr, Bmp, Pnm, Gif, Raw };

class ImageFormats
{
public:
    // By the extension with its dot, without regard to letter case.
    static ImageFormat fromExtension(const std::string& extension);
    static bool isRawExtension(const std::string& extension);
    static const char* name(ImageFormat format);
    static bool hasSignature(ImageFormat format, const unsigned char* bytes, std::size_t size);
    // Reads the leading bytes of the file and checks them against the format; says why not. Only a regular
    // file is read: a FIFO or a device is refused without waiting on it.
    static bool checkFile(const std::string& path, ImageFormat format, NCore::MessageLog* log);

    using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    // The regular file opened for reading, at its start, once its leading bytes name the format; empty, with
    // the reason, otherwise.
    static FileHandle openFile(const std::string& path, ImageFormat format, NCore::MessageLog* log);

    ImageFormats() = delete;
};

} // namespace NMedia

namespace NMedia {

// What a header tells of a picture, read without decoding its pixels.
struct ImageHeader
{
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t depth = 1;
    uint64_t spectrum = 0;
};

} // namespace NMedia
