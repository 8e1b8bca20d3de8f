#include "Media/MImageInfo.h"

#include "Core/File.h"
#include "Media/Codecs/BmpCodec.h"
#include "Media/Codecs/ExrCodec.h"
#include "Media/Codecs/ImageFormat.h"
#include "Media/Codecs/JpegCodec.h"
#include "Media/Codecs/PngCodec.h"
#include "Media/Codecs/PnmCodec.h"
#include "Media/Codecs/RawCodec.h"
#include "Media/Codecs/TiffCodec.h"
#include "Media/MGifDecoder.h"
#include "Media/ShortPath.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace NMedia {

namespace {

// Why a regular file cannot be read at all, as the system tells it; empty when it can. What else than a
// regular file is at the path, the readers name.
std::string unreadableReason(const std::string& path)
{
    if (!NCore::File::isFile(path))
        return std::string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return "\"" + path + "\" cannot be read: " + std::strerror(errno);
    ::close(fd);
    if (NCore::File::fileSize(path) == 0)
        return "\"" + path + "\" is empty";
    return std::string();
}

uint32_t bigEndian32(const unsigned char* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// Whether every chunk of a PNG file lies whole in the file, walking the chunk headers alone (no pixel is
// decoded): a download or a copy broken off in the middle leaves a header that reads and pixels that do
// not, which would be imported as an empty picture. A file that ends at a chunk boundary is left to the
// decoder.
bool pngChunksWhole(const char* path, NCore::MessageLog* log)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    const int64_t size = NCore::File::fileSize(path);
    if (!file || size <= 0)
        return true;
    const auto cutShort = [&](const std::string& where) {
        NCore::reportError(log, "\"" + std::string(path) + "\" is cut short: it ends " + where);
        return false;
    };
    int64_t offset = 8;
    unsigned char header[8];
    while (offset < size) {
        if (std::fseek(file.get(), long(offset), SEEK_SET) != 0) {
            NCore::reportError(log, "\"" + std::string(path) + "\" cannot be read");
            return false;
        }
        if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
            return cutShort("inside the header of a chunk");
        const int64_t end = offset + 12 + int64_t(bigEndian32(header));
        const bool named = std::all_of(header + 4, header + 8, [](unsigned char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (end > size)
            return cutShort("inside its " +
                            (named ? std::string(reinterpret_cast<const char*>(header + 4), 4) + " chunk"
                                   : std::string("chunk")) +
                            ", " + std::to_string(end - size) + " bytes early");
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            return true;
        offset = end;
    }
    return true;
}

} // namespace

ZAVREK_DEFINE_CLASS(MImageInfo, "MCompound", MImageInfo_FIELDS)
ZAVREK_FIELD_DEF(MImageInfo, SCALAR, Frames, NReflection::MSize)

MImageInfo::~MImageInfo() = default;

MImageInfo::Shared MImageInfo::Create(const std::string& path, NCore::MessageLog* log)
{
    auto info = Create();
    if (!info->loadInfo(path, log))
        return nullptr;
    return info;
}

bool MImageInfo::loadInfo(const std::string& path, NCore::MessageLog* log)
{
    const std::string readerPath = toShortPath(path);
    const std::string extension = NCore::File::getExtension(path);
    setFramesValue(1);
    if (readerPath.empty()) {
        NCore::reportError(log, "\"" + path + "\" does not exist");
        return false;
    }
    if (const std::string reason = unreadableReason(readerPath); !reason.empty()) {
        NCore::reportError(log, reason);
        return false;
    }
    try {
        switch (ImageFormats::fromExtension(extension)) {
        case ImageFormat::Raw:
            return load_raw_info(readerPath.c_str(), log);
        case ImageFormat::Jpeg:
            return load_jpeg_info(readerPath.c_str(), log);
        case ImageFormat::Png:
            return load_png_info(readerPath.c_str(), log);
        case ImageFormat::Gif:
            return load_gif_info(readerPath.c_str(), log);
        case ImageFormat::Tiff:
        case ImageFormat::Exr:
        case ImageFormat::Bmp:
        case ImageFormat::Pnm:
            return load_header_info(readerPath.c_str(), log);
        case ImageFormat::Unknown:
            break;
        }
    } catch (const std::exception& e) {
        NCore::reportError(log, "\"" + path + "\" cannot be read: " + e.what());
        return false;
    }
    NCore::reportError(log, "\"" + path + "\" is of a format that cannot be read");
    return false;
}

bool MImageInfo::load_raw_info(const char* path, NCore::MessageLog* log)
{
    if (!path)
        return false;
    RawInfo raw;
    if (!RawCodec::readInfo(path, raw, log))
        return false;
    setWidthValue(raw.width);
    setHeightValue(raw.height);
    setDepthValue(1);
    setSpectrumValue(raw.colors);
    setTimestampValue(raw.timestamp);
    setCameraValue(raw.camera);
    setArtistValue(raw.artist);
    setIsoValue(raw.iso);
    setShutterValue(raw.shutter);
    setApertureValue(raw.aperture);
    setFocalValue(raw.focal);
    return true;
}

bool MImageInfo::load_jpeg_info(const char* path, NCore::MessageLog* log)
{
    ImageHeader header;
    return path && JpegCodec::readHeader(path, header, log) && setHeader(header);
}

bool MImageInfo::load_png_info(const char* path, NCore::MessageLog* log)
{
    ImageHeader header;
    return path && PngCodec::readHeader(path, header, log) && pngChunksWhole(path, log) && setHeader(header);
}

bool MImageInfo::setHeader(const ImageHeader& header)
{
    setWidthValue(header.width);
    setHeightValue(header.height);
    setSpectrumValue(header.spectrum);
    setDepthValue(header.depth);
    return true;
}

bool MImageInfo::load_gif_info(const char* path, NCore::MessageLog* log)
{
    if (!path)
        return false;
    MGifDecoder decoder;
    if (!decoder.open(path)) {
        if (log)
            log->append(decoder.messages());
        return false;
    }
    setFramesValue(decoder.frames());
    setWidthValue(decoder.getWidth());
    setHeightValue(decoder.getHeight());
    setSpectrumValue(4);
    setDepthValue(1);
    decoder.close();
    return true;
}

bool MImageInfo::load_header_info(const char* path, NCore::MessageLog* log)
{
    if (!path)
        return false;
    ImageHeader header;
    bool ok = false;
    switch (ImageFormats::fromExtension(NCore::File::getExtension(path))) {
    case ImageFormat::Tiff:
        ok = TiffCodec::readHeader(path, header, log);
        break;
    case ImageFormat::Exr:
        ok = ExrCodec::readHeader(path, header, log);
        break;
    case ImageFormat::Bmp:
        ok = BmpCodec::readHeader(path, header, log);
        break;
    case ImageFormat::Pnm:
        ok = PnmCodec::readHeader(path, header, log);
        break;
    default:
        NCore::reportError(log, std::string("\"") + path + "\" is of a format that cannot be read");
        break;
    }
    return ok && setHeader(header);
}

} // namespace NMedia
