#include "Media/Codecs/ImageFormat.h"

#include "Reflection/MString.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NMedia {

namespace {

struct ExtensionEntry
{
    const char* extension;
    ImageFormat format;
};

// The camera formats LibRaw is asked to decode.
const char* const rawExtensions[] = {".cr2", ".crw", ".dcr", ".mrw", ".nef",
                                     ".orf", ".pix", ".ptx", ".raf", ".srf"};

const ExtensionEntry extensions[] = {
    {".png", ImageFormat::Png},  {".jpg", ImageFormat::Jpeg},  {".jpeg", ImageFormat::Jpeg},
    {".jpe", ImageFormat::Jpeg}, {".jfif", ImageFormat::Jpeg}, {".jif", ImageFormat::Jpeg},
    {".tif", ImageFormat::Tiff}, {".tiff", ImageFormat::Tiff}, {".exr", ImageFormat::Exr},
    {".bmp", ImageFormat::Bmp},  {".ppm", ImageFormat::Pnm},   {".pgm", ImageFormat::Pnm},
    {".pbm", ImageFormat::Pnm},  {".pnm", ImageFormat::Pnm},   {".gif", ImageFormat::Gif},
};

bool startsWith(const unsigned char* bytes, std::size_t size, const char* prefix, std::size_t length)
{
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

bool isTiffSignature(const unsigned char* b, std::size_t n)
{
    // Classic and big TIFF in either byte order.
    return startsWith(b, n, "II*\0", 4) || startsWith(b, n, "MM\0*", 4) || startsWith(b, n, "II+\0", 4) ||
           startsWith(b, n, "MM\0+", 4);
}

} // namespace

bool ImageFormats::isRawExtension(const std::string& extension)
{
    const std::string lower = NReflection::MString::lower(extension);
    for (const char* raw : rawExtensions)
        if (lower == raw)
            return true;
    return false;
}

ImageFormat ImageFormats::fromExtension(const std::string& extension)
{
    if (isRawExtension(extension))
        return ImageFormat::Raw;
    const std::string lower = NReflection::MString::lower(extension);
    for (const auto& entry : extensions)
        if (lower == entry.extension)
            return entry.format;
    return ImageFormat::Unknown;
}

const char* ImageFormats::name(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::Jpeg:
        return "JPEG";
    case ImageFormat::Tiff:
        return "TIFF";
    case ImageFormat::Exr:
        return "OpenEXR";
    case ImageFormat::Bmp:
        return "BMP";
    case ImageFormat::Pnm:
        return "PNM";
    case ImageFormat::Gif:
        return "GIF";
    case ImageFormat::Raw:
        return "camera raw";
    case ImageFormat::Unknown:
        break;
    }
    return "unknown";
}

bool ImageFormats::hasSignature(ImageFormat format, const unsigned char* b, std::size_t n)
{
    switch (format) {
    case ImageFormat::Png:
        return startsWith(b, n, "\x89PNG\r\n\x1a\n", 8);
    case ImageFormat::Jpeg:
        return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    case ImageFormat::Tiff:
        return isTiffSignature(b, n);
    case ImageFormat::Exr:
        return startsWith(b, n, "\x76\x2f\x31\x01", 4);
    case ImageFormat::Bmp:
        return startsWith(b, n, "BM", 2);
    case ImageFormat::Pnm:
        return n >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6';
    case ImageFormat::Gif:
        return startsWith(b, n, "GIF87a", 6) || startsWith(b, n, "GIF89a", 6);
    case ImageFormat::Raw:
        // TIFF-based raws, and the camera formats of their own.
        return isTiffSignature(b, n) || startsWith(b, n, "IIRO", 4) || startsWith(b, n, "IIRS", 4) ||
               startsWith(b, n, "MMOR", 4) || startsWith(b, n, "FUJIFILM", 8) ||
               startsWith(b, n, "\0MRM", 4) || (n >= 14 && std::memcmp(b + 6, "HEAPCCDR", 8) == 0);
    case ImageFormat::Unknown:
        break;
    }
    return false;
}

namespace {

// Opens a file for reading only when it is a regular one: a FIFO or a device named like a picture would make
// the open, or the first read, wait for a writer that never comes. The file is opened without waiting and
// checked through its descriptor, so that nothing can be put in its place in between.
int openRegular(const std::string& path, NCore::MessageLog* log)
{
    const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        NCore::reportError(log, "\"" + path + "\" cannot be opened");
        return -1;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        NCore::reportError(log, "\"" + path + "\" is not a regular file");
        return -1;
    }
    // Reads of a regular file never wait for a writer; the flag is only dropped for the readers' sake.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The file opened with its leading bytes checked against the format, positioned at its start.
ImageFormats::FileHandle openChecked(const std::string& path, ImageFormat format, NCore::MessageLog* log)
{
    ImageFormats::FileHandle file(nullptr, &std::fclose);
    if (format == ImageFormat::Unknown) {
        NCore::reportError(log, "\"" + path + "\" is of a format that cannot be read");
        return file;
    }
    const int fd = openRegular(path, log);
    if (fd < 0)
        return file;
    file.reset(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        NCore::reportError(log, "\"" + path + "\" cannot be opened");
        return file;
    }
    unsigned char bytes[16] = {};
    const std::size_t size = std::fread(bytes, 1, sizeof bytes, file.get());
    if (!ImageFormats::hasSignature(format, bytes, size)) {
        NCore::reportError(log,
                           "\"" + path + "\" is not a " + std::string(ImageFormats::name(format)) + " file");
        file.reset();
        return file;
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) {
        NCore::reportError(log, "\"" + path + "\" cannot be read");
        file.reset();
    }
    return file;
}

} // namespace

bool ImageFormats::checkFile(const std::string& path, ImageFormat format, NCore::MessageLog* log)
{
    return openChecked(path, format, log) != nullptr;
}

ImageFormats::FileHandle ImageFormats::openFile(const std::string& path, ImageFormat format,
                                                NCore::MessageLog* log)
{
    return openChecked(path, format, log);
}

} // namespace NMedia
